/*
 * Runs the Last.fm passthrough from end to end: a message port client in the test, the host
 * program in a child process and local HTTPS servers that play Last.fm. A call goes from the
 * client over a query port to the host, which applies its limits, cache and host rules and then
 * fetches from the servers. The servers record what reaches them, so a test can tell a fetched
 * answer from a cached or refused one by counting arrivals. Each test must call `startHost` before
 * it sends anything.
 */
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "Platform/Http/URLError.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/LastFm/LastFmStandIn.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace lyrewave::test {
namespace {

using Response = LastFmPassthroughResponse;
using SteadyTime = std::chrono::steady_clock::time_point;

constexpr std::string_view apiKey = "feedfacecafebeef0123456789abcdef";
constexpr std::string_view imageHost = "lastfm.freetls.fastly.net";
constexpr std::string_view otherImageHost = "lastfm-img2.akamaized.net";

/// Last.fm's API root, two image hosts and a host elsewhere, all on HTTPS, and a main app in a process of
/// its own whose passthrough reads them with the live fetcher. The test is the widget helper: it talks to
/// the main app over the real query ports only.
class PassthroughLink : public ::testing::Test {
protected:
    // One API request as the server saw it: when it came and its decoded query parameters.
    struct Arrival {
        SteadyTime at;
        std::map<std::string, std::string> params;
    };

    // Sets up what the servers answer before a host exists, so that its first request already
    // finds everything in place.
    PassthroughLink() {
        api.handle("/2.0/", [this](HttpsServer::Exchange& exchange) { answer(exchange); });
        images.reply("/a.png", {.headers = {{"Content-Type", "image/png"}}, .body = "\x89PNG picture"});
        // The redirect starts on a permitted image host and leads to one that isn't, which tests
        // the check on the target as well as on the first address.
        images.reply("/away.png", HttpsServer::redirect(302, "https://elsewhere.test/a.png"));
        images.reply("/page.png", {.headers = {{"Content-Type", "text/html"}}, .body = "<html></html>"});
        // An image without an end. Each chunk announces 4000 in hexadecimal, which is 16384 bytes,
        // and sends just that many. The loop stops only when sending or pausing reports failure,
        // so the client has to hang up first.
        images.handle("/huge.png", [](HttpsServer::Exchange& exchange) {
            if (!exchange.sendHead(200, {{"Content-Type", "image/png"}, {"Transfer-Encoding", "chunked"}}))
                return;
            const std::string chunk = "4000\r\n" + std::string(0x4000, 'p') + "\r\n";
            while (exchange.send(chunk))
                if (!exchange.pause(std::chrono::milliseconds(1)))
                    return;
        });
        // A real picture waits here, so a refusal can't be put down to a missing file.
        elsewhere.reply("/a.png", {.headers = {{"Content-Type", "image/png"}}, .body = "elsewhere"});
    }

    // Starts the host with a test's extra options and returns once its ports can be reached. The
    // options must come in pairs of name and value, because the host reads its arguments two at a
    // time.
    void startHost(std::vector<std::string> options = {}) {
        std::vector<std::string> command{built("bin/lastfm-passthrough-host").string(),
                                         "--api-key",
                                         std::string(apiKey),
                                         "--api-root",
                                         "https://ws.audioscrobbler.com/2.0/",
                                         "--ca",
                                         authority.certificateFile().string()};
        // Before the servers' own entries, so that an option's entry wins.
        command.insert(command.end(), options.begin(), options.end());
        for (const std::string& entry :
             {api.connectTo("ws.audioscrobbler.com"), images.connectTo(imageHost),
              images.connectTo(otherImageHost), elsewhere.connectTo("elsewhere.test")}) {
            command.emplace_back("--connect-to");
            command.push_back(entry);
        }
        host.emplace(command);
        ASSERT_EQ(host->firstLine(), "ready");
        // Tries each query port by name before the client starts, so that no test runs into a port
        // that can't be reached yet.
        for (int index = 0; index < MessagePortServer::queryPortCount; ++index)
            ASSERT_TRUE(waitUntil([&] {
                return RemoteMessagePort::connect(MessagePortServer::queryPortName(index)) != nullptr;
            }));
        client.start();
    }

    // Sends a line to the host and waits for its reply. For "scrobbled" the host replies only
    // after the passthrough has dealt with the news, so a call made after this one sees the
    // effect.
    void command(const std::string& line) {
        host->sendLine(line);
        ASSERT_TRUE(host->waitForOutput("done " + line + "\n"));
    }

    /// Calls at once, each on a query port of its own while there are enough.
    std::vector<Response> callAll(const std::vector<LastFmCallRequest>& requests) {
        // All calls are started before the first one is awaited; awaiting each in turn would send
        // them one by one and never fill the queue. The responses come back in the order of the
        // requests, whichever finishes first.
        std::vector<TaskHandle<Response>> calls;
        for (const auto& request : requests)
            calls.push_back(spawn(mainExecutor(), [this, request] { return client.lastFmCall(request); }));
        std::vector<Response> responses;
        for (const auto& call : calls)
            responses.push_back(checked(await(call)));
        return responses;
    }

    Response call(LastFmCallRequest request) { return checked(await(client.lastFmCall(std::move(request)))); }
    Response image(std::string id, std::string url) {
        return checked(await(client.lastFmImage({.requestId = std::move(id), .url = std::move(url)})));
    }

    /// No answer to a page holds the key or a URL, and a failure holds no data.
    static Response checked(Response response) {
        for (const auto& text : {response.errorCode, response.errorMessage})
            for (const std::string_view secret :
                 {apiKey, std::string_view("api_key"), std::string_view("://")})
                EXPECT_EQ(text.value_or("").find(secret), std::string::npos) << *text;
        if (response.errorCode)
            EXPECT_FALSE(response.data);
        return response;
    }

    // Returns a copy made under the lock, since requests may still be coming in while a test looks
    // at the list.
    std::vector<Arrival> arrivals() const {
        const std::scoped_lock lock(mutex);
        return arrived;
    }

    // Plays Last.fm's API: it records the request, then answers with the method and artist it was
    // asked for. For example, `artist.getInfo` for "Held" gives {"answer":"artist.getInfo Held"}.
    // The artist "Held" delays the answer and "Nobody" gets an error.
    void answer(HttpsServer::Exchange& exchange) {
        const auto& target = exchange.request().target;
        auto params = decodedPairs(target.substr(target.find('?') + 1));
        {
            // The request is recorded before any delay, so a test can see a held call arrive and
            // then release it. The lock ends with this block; if it were kept during the delay,
            // `arrivals` would block and the test could never release the call.
            const std::scoped_lock lock(mutex);
            arrived.push_back({std::chrono::steady_clock::now(), params});
        }
        std::string body = R"({"answer":")" + params["method"] + " " + params["artist"] + "\"}";
        // Waits until the test sets `isReleased`, or until `pause` reports that there is no point
        // in waiting on.
        if (params["artist"] == "Held")
            while (!isReleased && exchange.pause(std::chrono::milliseconds(2))) {
            }
        // The error is sent with status 200, so the host has to find it in the body and can't rely
        // on the HTTP status.
        if (params["artist"] == "Nobody")
            body = R"({"error":6,"message":"The artist you supplied could not be found"})";
        (void)(exchange.sendHead(200, {{"Content-Type", "application/json"},
                                       {"Content-Length", std::to_string(body.size())}}) &&
               exchange.send(body));
    }

    // Declared before the servers because each of them is built with it, and members are
    // initialised in the order of their declaration.
    TestAuthority authority;
    HttpsServer api{authority, {"ws.audioscrobbler.com"}};
    HttpsServer images{authority, {std::string(imageHost), std::string(otherImageHost)}};
    HttpsServer elsewhere{authority, {"elsewhere.test"}};
    mutable std::mutex mutex;
    std::vector<Arrival> arrived;
    std::atomic<bool> isReleased = false;
    // Empty until `startHost`, because each test chooses its own options for the process.
    std::optional<ChildProcess> host;
    MessagePortClient client;
};

TEST_F(PassthroughLink, KeepsToItsRateAndRefusesWhatItCannotQueue) {
    // One request a second and one place in the queue, so that a single burst over all query ports
    // is already too much.
    startHost({"--rate", "1", "--queue", "1"});
    std::vector<LastFmCallRequest> requests;
    for (int index = 0; index < MessagePortServer::queryPortCount; ++index)
        requests.push_back({.requestId = "r" + std::to_string(index),
                            .method = "artist.getInfo",
                            .params = {{"artist", std::to_string(index)}}});
    const auto responses = callAll(requests);
    int refused = 0;
    for (std::size_t index = 0; index < responses.size(); ++index) {
        // Refused or not, each answer must carry the id of its own request.
        EXPECT_EQ(responses[index].requestId, requests[index].requestId);
        if (responses[index].errorCode) {
            ++refused;
            EXPECT_EQ(responses[index],
                      Response::failure(requests[index].requestId, LastFmPassthroughError::rateLimited()));
        }
    }
    // One goes now and one waits for the next second; the others find the queue full.
    EXPECT_EQ(refused, 2);
    const auto seen = arrivals();
    ASSERT_EQ(seen.size(), 2U);
    for (const auto& arrival : seen) {
        // The requests above name only an artist; the key and the format are added on the host's
        // side.
        EXPECT_EQ(arrival.params.at("api_key"), apiKey);
        EXPECT_EQ(arrival.params.at("format"), "json");
    }
    // The second was held back a whole second, less the first one's connection set-up.
    EXPECT_GT(seen[1].at - seen[0].at, std::chrono::milliseconds(800));
}

TEST_F(PassthroughLink, SharesIdenticalCallsAndAnswersFromItsCacheUntilTheReplyExpires) {
    // Replies are kept for 1.5 seconds, which leaves room for a repeated call but is short enough
    // for the test to wait out.
    startHost({"--ttl", "1.5"});
    std::vector<TaskHandle<Response>> calls;
    for (int index = 0; index < MessagePortServer::queryPortCount; ++index)
        calls.push_back(spawn(mainExecutor(), [this, index] {
            return client.lastFmCall({.requestId = "same" + std::to_string(index),
                                      .method = "artist.getInfo",
                                      .params = {{"artist", "Held"}, {"lang", "de"}}});
        }));
    // The server holds its answer, so the other calls can join the one that is under way. A call
    // that comes only after the release finds the kept reply instead; either way there is a single
    // arrival.
    ASSERT_TRUE(waitUntil([&] { return arrivals().size() == 1; }));
    isReleased = true;
    // One reply serves all the calls, yet each gets it under its own request id.
    for (int index = 0; index < MessagePortServer::queryPortCount; ++index)
        EXPECT_EQ(checked(await(calls[index])),
                  Response::success("same" + std::to_string(index),
                                    toBytes(R"({"answer":"artist.getInfo Held"})")));
    // The reply was kept before any of these answers came back.
    const SteadyTime expiry = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // The same parameters in another order, and under a new request id, must still find the kept
    // reply.
    EXPECT_TRUE(call({.requestId = "again",
                      .method = "artist.getInfo",
                      .params = {{"lang", "de"}, {"artist", "Held"}}})
                    .isSuccess());
    EXPECT_EQ(arrivals().size(), 1U);
    // The expiry was counted from a moment after the reply was kept, so the reply is certainly out
    // of date once this wait is over.
    ASSERT_TRUE(waitUntil([&] { return std::chrono::steady_clock::now() > expiry; }));
    EXPECT_TRUE(call({.requestId = "later",
                      .method = "artist.getInfo",
                      .params = {{"artist", "Held"}, {"lang", "de"}}})
                    .isSuccess());
    EXPECT_EQ(arrivals().size(), 2U);

    // A reply that follows the user's scrobbles is read again once the main app has heard of new ones.
    const LastFmCallRequest top{
        .requestId = "top", .method = "user.getTopArtists", .params = {{"user", "rj"}}};
    // Two calls add only one arrival, from 2 to 3: the second is answered from the cache until the
    // command below makes the reply stale.
    EXPECT_TRUE(call(top).isSuccess());
    EXPECT_TRUE(call(top).isSuccess());
    EXPECT_EQ(arrivals().size(), 3U);
    command("scrobbled");
    EXPECT_TRUE(call(top).isSuccess());
    EXPECT_EQ(arrivals().size(), 4U);

    // Last.fm's own refusal, the policy's, and nothing of them kept.
    const auto nobody =
        call({.requestId = "n", .method = "artist.getInfo", .params = {{"artist", "Nobody"}}});
    EXPECT_EQ(nobody, Response::failure("n", LastFmPassthroughError::lastFm(
                                                 6, "The artist you supplied could not be found")));
    EXPECT_EQ(call({.requestId = "s", .method = "auth.getSession"}),
              Response::failure("s", LastFmPassthroughError::methodNotAllowed("auth.getSession")));
    // The host program always reports that no user is signed in, so a user method without a `user`
    // parameter can't be completed.
    EXPECT_EQ(call({.requestId = "u", .method = "user.getInfo"}),
              Response::failure("u", LastFmPassthroughError::notSignedIn()));
    // Only the call for "Nobody" reached the server. The other two were turned down in the host,
    // so the count goes from 4 to 5 and no further.
    EXPECT_EQ(arrivals().size(), 5U);
}

TEST_F(PassthroughLink, LoadsImagesOnlyFromItsHostsWithinTheCap) {
    startHost();
    const std::string root = "https://" + std::string(imageHost);
    const auto picture = image("a", root + "/a.png");
    EXPECT_EQ(picture, Response::success("a", toBytes("\x89PNG picture"), "image/png"));
    EXPECT_EQ(image("b", root + "/a.png"), Response::success("b", toBytes("\x89PNG picture"), "image/png"));
    // The second load got the same bytes and its own id without another request to the server.
    EXPECT_EQ(images.requests().size(), 1U);

    EXPECT_EQ(image("away", root + "/away.png"),
              Response::failure("away", LastFmPassthroughError::urlNotAllowed()));
    EXPECT_EQ(image("direct", "https://elsewhere.test/a.png"),
              Response::failure("direct", LastFmPassthroughError::urlNotAllowed()));
    // Neither the redirect nor the direct address led to as much as a connection, so the refusal
    // came before anything was sent there.
    EXPECT_EQ(elsewhere.connections(), 0);

    // The answer is chunked and so announces no length. The limit can only take effect while the
    // data is coming in, and waiting for the end would never finish.
    EXPECT_EQ(image("huge", root + "/huge.png"),
              Response::failure("huge", LastFmPassthroughError::tooLarge()));
    // The host must also drop the connection, or the server would go on sending. The server
    // notices that a little later, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return images.closedByClient() >= 1; }));

    // The second image host is permitted as well, so this request goes through and fails only
    // because of the content type, which the message names.
    const auto page = image("page", "https://" + std::string(otherImageHost) + "/page.png");
    EXPECT_EQ(page.errorCode, "network");
    EXPECT_EQ(page.errorMessage, "Not an image (text/html)");
}

TEST_F(PassthroughLink, ReportsAnUnreachableServiceWithoutItsAddress) {
    // Last.fm's name leads to a port where nothing listens.
    startHost({"--connect-to", "ws.audioscrobbler.com:443:127.0.0.1:9"});
    const auto lost = call({.requestId = "x", .method = "artist.getInfo", .params = {{"artist", "Cher"}}});
    EXPECT_EQ(lost.errorCode, "network");
    // The text is the one that `URLError` has for a refused connection, with nothing added about
    // where the request was going.
    EXPECT_EQ(lost.errorMessage, URLError(URLError::cannotConnectToHost).what());
    // The test server does listen for the API, so an empty list shows that the option's entry took
    // precedence over the one that `startHost` adds.
    EXPECT_TRUE(arrivals().empty());
}

} // namespace
} // namespace lyrewave::test
