/*
 * Runs HttpSession end to end against local HTTPS servers, whose certificates come from an
 * authority made for the test. The connectTo settings lead invented host names to local ports, so
 * requests to them need no name lookup. A test usually sets up replies on the server, sends
 * through get or failureOf, and compares the response with the requests and connections that the
 * server counted. The second server stands for a foreign host, and a connection count of zero
 * there proves that a refused redirect never reached it. Two tests that need real lookups or
 * routing run in a network of their own.
 */
#include "Platform/Async/Clock.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/PercentEncoding.h"
#include "Platform/Http/URLError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/OwnNetwork.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>

namespace lyrewave {
namespace {

using test::HttpsServer;
using testing::HasSubstr;

// The text must be a valid URL, as the parse result is used without a check.
HttpRequest requestFor(std::string_view url) {
    return HttpRequest(*WebURL::parse(url));
}

/// The code of the URL error that the transfer ends with, or 0 when it gives a response.
int failureOf(const HttpSession& session, HttpRequest request) {
    // Exceptions of other types pass through and fail the test.
    try {
        (void)test::await(session.send(std::move(request)));
        // A body that is refused or too large, or a redirect that is refused, also counts as a
        // response, so it gives 0 as well.
        return 0;
    } catch (const URLError& error) {
        return error.code();
    }
}

/// A socket bound to a free port of 127.0.0.1, listening or not.
std::pair<FileDescriptor, int> loopbackPort(bool isListening) {
    // Close-on-exec keeps the descriptor out of child processes that other threads may start.
    FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (isListening)
        EXPECT_EQ(::listen(socket.get(), 8), 0);
    EXPECT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The caller must hold on to the socket. While it is bound, no other program can take the
    // port, so a port that is not listening keeps refusing connections.
    return {std::move(socket), ntohs(address.sin_port)};
}

// Googletest builds a new fixture for each test, so handshake, connection and request counts start
// at zero. The order of the members matters: the authority signs for the servers, the session
// needs their ports, and destruction in reverse ends the session while the servers still exist.
class HttpSessionTest : public testing::Test {
protected:
    // Lets the session accept certificates of the test authority, which the system's own store
    // does not know.
    HttpSession::Settings settingsFor(std::vector<std::string> connectTo) const {
        return {.caFile = authority.certificateFile(), .connectTo = std::move(connectTo)};
    }

    // Applies the change before the request is moved into the session, then waits for the outcome.
    // A transfer that ends without a response throws from here, so tests that expect a URL error
    // use failureOf instead.
    HttpResponse get(std::string_view url, const std::function<void(HttpRequest&)>& change = {}) const {
        HttpRequest request = requestFor(url);
        if (change)
            change(request);
        return test::await(session.send(std::move(request)));
    }

    test::TestAuthority authority;
    HttpsServer server{authority, {"api.test"}};
    /// Another host, where a redirect may lead.
    HttpsServer elsewhere{authority, {"elsewhere.test"}};
    HttpSession session{settingsFor({server.connectTo("api.test"), elsewhere.connectTo("elsewhere.test")})};
};

TEST_F(HttpSessionTest, GetsAndPostsAForm) {
    server.reply("/hello",
                 {.status = 200, .headers = {{"Content-Type", "Text/Plain; charset=utf-8"}}, .body = "hi"});
    // The chained && stops at the first send that fails, so no body follows a head that did not go
    // out.
    server.handle("/form", [](HttpsServer::Exchange& exchange) {
        const std::string echo = exchange.request().method + " " + exchange.request().body;
        exchange.sendHead(200, {{"Content-Length", std::to_string(echo.size())}}) && exchange.send(echo);
    });

    const HttpResponse hello = get("https://api.test/hello?x=1");
    EXPECT_EQ(hello.head.status, 200);
    EXPECT_EQ(asText(hello.body), "hi");
    EXPECT_EQ(hello.end, HttpEnd::complete);
    EXPECT_EQ(hello.head.contentLength, 2);
    // The MIME type is lowercased and cut before its parameters, while the header keeps the text
    // as it was sent and is found whatever the case of its name.
    EXPECT_EQ(hello.head.mimeType, "text/plain");
    EXPECT_EQ(hello.head.url, "https://api.test/hello?x=1");
    EXPECT_EQ(hello.head.headers.value("content-type"), "Text/Plain; charset=utf-8");

    // Covers characters that would break a form: "/" becomes %2F, "&" %26, a space %20 and not
    // "+", and a real "+" %2B. The two bytes of the accented letter stay as they are.
    const std::string form = formBody({{"artist", "AC/DC & Friends"}, {"track", "caf\xC3\xA9 +1"}});
    const HttpResponse posted = get("https://api.test/form", [&](HttpRequest& request) {
        request.method = "POST";
        request.body = toBytes(form);
        EXPECT_TRUE(request.headers.set("Content-Type", "application/x-www-form-urlencoded"));
        // A line break in a value would start a header of its own, so the field is refused and
        // left out of the request.
        EXPECT_FALSE(request.headers.set("X-Injected", "a\r\nEvil: 1"));
    });
    EXPECT_EQ(asText(posted.body), "POST artist=AC%2FDC%20%26%20Friends&track=caf\xC3\xA9%20%2B1");

    // Any other method as it stands, even without a body; a large body without waiting for "100 Continue".
    const HttpResponse empty =
        get("https://api.test/form", [](HttpRequest& request) { request.method = "get"; });
    EXPECT_EQ(asText(empty.body), "get ");
    // 3 << 20 is 3,145,728 bytes. The echo puts "PUT " in front, hence the four extra bytes below.
    const std::string large(3 << 20, 'x');
    const HttpResponse big = get("https://api.test/form", [&](HttpRequest& request) {
        request.method = "PUT";
        request.body = toBytes(large);
    });
    EXPECT_EQ(big.body.size(), large.size() + 4);

    // In the order sent: the greeting, the POST, the lowercase "get" and the large PUT.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[3].header("Expect"), std::nullopt);
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].header("X-Injected"), std::nullopt);
    EXPECT_THAT(requests[0].header("User-Agent").value_or(""),
                testing::MatchesRegex("Lyrewave/.+ \\(Linux\\)"));
    EXPECT_EQ(server.handshakes(), 1) << "the connection is reused";
}

// Counts the threads of this process by the name "http" that the kernel lists for them, so the
// session's thread must keep that name.
TEST_F(HttpSessionTest, StartsItsThreadWithItsFirstRequestAndEndsItWithItself) {
    const auto threads = [] {
        // A thread of the process may end between the listing and the read: it is no session's.
        return std::count_if(std::filesystem::directory_iterator("/proc/self/task"), {},
                             [](const auto& task) {
                                 std::ifstream comm(task.path() / "comm");
                                 std::string name;
                                 return std::getline(comm, name) && name == "http";
                             });
    };
    server.reply("/hello", {.status = 200, .headers = {}, .body = "hi"});
    const auto before = threads();
    EXPECT_EQ(before, 0) << "the fixture's session has sent nothing";
    {
        // Constructed but never used, so it must add no thread. The session after it sends one
        // request and adds exactly one.
        const HttpSession idle(settingsFor({server.connectTo("api.test")}));
        EXPECT_EQ(threads(), before);
        const HttpSession used(settingsFor({server.connectTo("api.test")}));
        EXPECT_EQ(test::await(used.send(requestFor("https://api.test/hello"))).head.status, 200);
        EXPECT_EQ(threads(), before + 1);
    }
    // Joined, the thread may still be listed for a moment.
    EXPECT_TRUE(test::waitUntil([&] { return threads() == before; }));
}

TEST_F(HttpSessionTest, GivesEveryStatusAsAValue) {
    for (const int status : {201, 204, 304, 400, 401, 404, 429, 500, 503}) {
        // HTTP allows no body with 204 and 304, so an empty one is expected there.
        const std::string body = status == 204 || status == 304 ? "" : "status " + std::to_string(status);
        server.reply("/status", {.status = status, .headers = {}, .body = body});
        // An error status must come back as a response like any other. If it threw, get would
        // throw too and end the test.
        const HttpResponse response = get("https://api.test/status");
        EXPECT_EQ(response.head.status, status);
        EXPECT_EQ(asText(response.body), body);
    }
}

// The cap is inclusive and counts bytes after decompression. The head is judged first, so a
// refused status ends as bodyRefused even when the body would also exceed the cap.
TEST_F(HttpSessionTest, JudgesTheCapOnDecodedBytesAfterTheStatus) {
    const std::string big(100'000, 'a');
    server.reply("/plain", {.status = 200, .headers = {}, .body = big});
    // A run of one letter packs into far fewer bytes than the cap, so a count of the bytes on the
    // wire would let the limit of 99,999 pass.
    server.reply("/packed", {.status = 200, .headers = {}, .body = big, .isCompressed = true});
    server.reply("/missing", {.status = 404, .headers = {}, .body = big});
    // Chunked transfer announces no length, so the excess shows only while reading. The chunk size
    // 186a0 is hexadecimal for 100,000.
    server.handle("/chunked", [&](HttpsServer::Exchange& exchange) {
        exchange.sendHead(200, {{"Transfer-Encoding", "chunked"}}) &&
            exchange.send("186a0\r\n" + big + "\r\n0\r\n\r\n");
    });
    // Takes the body up to the limit for status 200 and refuses it for any other.
    const auto onlySuccess = [](std::uint64_t limit) {
        return [limit](const HttpHead& head) {
            return head.status == 200 ? HttpBodyVerdict::upTo(limit) : HttpBodyVerdict::refuse();
        };
    };
    struct Case {
        std::string_view path;
        std::uint64_t limit;
        int status;
        HttpEnd end;
    };
    // Each route with 100,000 bytes is tried exactly at the cap, which passes, and one below it,
    // which fails.
    const Case cases[] = {
        {"/plain", 100'000, 200, HttpEnd::complete},   {"/plain", 99'999, 200, HttpEnd::tooLarge},
        {"/chunked", 100'000, 200, HttpEnd::complete}, {"/chunked", 99'999, 200, HttpEnd::tooLarge},
        {"/packed", 100'000, 200, HttpEnd::complete},  {"/packed", 99'999, 200, HttpEnd::tooLarge},
        {"/missing", 10, 404, HttpEnd::bodyRefused},
    };
    for (const Case& item : cases) {
        const HttpResponse response =
            get("https://api.test" + std::string(item.path),
                [&](HttpRequest& request) { request.onHead = onlySuccess(item.limit); });
        EXPECT_EQ(response.head.status, item.status) << item.path << " " << item.limit;
        EXPECT_EQ(response.end, item.end) << item.path << " " << item.limit;
        // Nothing of a cut body is handed out: unless the end is complete, the body is empty.
        EXPECT_EQ(response.body.size(), item.end == HttpEnd::complete ? big.size() : 0) << item.path;
    }
}

TEST_F(HttpSessionTest, StopsAtTheFirstBytePastTheCapAndClosesTheConnection) {
    // This body never ends by itself, so the transfer returns only because the client stops at the
    // cap.
    server.handle("/endless", HttpsServer::endless());
    const HttpResponse response = get("https://api.test/endless", [](HttpRequest& request) {
        request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(1 << 20); };
    });
    EXPECT_EQ(response.end, HttpEnd::tooLarge);
    // With the rest of the body unread the connection cannot carry another request, so it has to
    // be closed.
    EXPECT_TRUE(test::waitUntil([&] { return server.closedByClient() == 1; }));
}

TEST_F(HttpSessionTest, RefusesAnAnnouncedOversizeBeforeTheBody) {
    std::atomic<bool> sawClose = false;
    server.handle("/huge", [&](HttpsServer::Exchange& exchange) {
        // Announces 50,000,000 bytes and sends none, so the verdict can rest on the head alone.
        exchange.sendHead(200, {{"Content-Length", "50000000"}});
        sawClose = exchange.waitForClose();
    });
    const HttpResponse response = get("https://api.test/huge", [](HttpRequest& request) {
        request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(1000); };
    });
    EXPECT_EQ(response.end, HttpEnd::tooLarge);
    EXPECT_EQ(response.head.contentLength, 50'000'000);
    // The handler writes to a local flag and the server outlives this function, so waiting here
    // also lets that write happen first.
    EXPECT_TRUE(test::waitUntil([&] { return sawClose.load(); }));
}

// The callback sees the target already resolved: "/middle" arrives as a full URL. On a refusal the
// response is the redirect itself, with its own status, URL and Location, so the caller can see
// where it would have led.
TEST_F(HttpSessionTest, AsksBeforeFollowingARedirectAndNeverContactsARefusedHost) {
    server.reply("/start", HttpsServer::redirect(302, "/middle"));
    server.reply("/middle", HttpsServer::redirect(307, "https://elsewhere.test/end"));
    std::vector<std::string> asked;
    const HttpResponse response = get("https://api.test/start", [&](HttpRequest& request) {
        request.allowsRedirect = [&](const WebURL& target) {
            asked.push_back(target.text());
            return target.host() == "api.test";
        };
    });
    EXPECT_EQ(response.end, HttpEnd::redirectRefused);
    EXPECT_EQ(response.head.status, 307);
    EXPECT_EQ(response.head.url, "https://api.test/middle");
    EXPECT_EQ(response.head.headers.value("location"), "https://elsewhere.test/end");
    EXPECT_THAT(asked, testing::ElementsAre("https://api.test/middle", "https://elsewhere.test/end"));
    // Not even a connection may be opened to the refused host, which would already tell it of the
    // request.
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(HttpSessionTest, AsksBeforeEveryHopOfAnyRedirectAndReadsEveryLocationItsOwnWay) {
    // Refused: the other host, and this one's paths under "/vetoed".
    std::vector<std::string> asked;
    // Records each target before judging it, so the lists below also show the refused ones.
    const auto veto = [&](const WebURL& target) {
        asked.push_back(target.text());
        return target.host() != "elsewhere.test" && !target.path().starts_with("/vetoed");
    };
    struct Case {
        int status;
        std::string location;
        /// The URL error, or 0 for a response.
        int failure;
        // Not compared when a failure is expected, so those rows leave it empty.
        HttpEnd end;
        std::vector<std::string> asked;
    };
    std::vector<Case> cases;
    // Each status redirects once within this host, where it is followed, and then to the other host.
    for (const int status : {300, 301, 302, 303, 305, 306, 307, 308, 399}) {
        // For 301, say, /dir/start redirects to /via/301 on the same host, which is allowed. That
        // path redirects with 301 to the other host, which is refused, so two targets are asked
        // about.
        const std::string via = "/via/" + std::to_string(status);
        server.reply(via, HttpsServer::redirect(status, "https://elsewhere.test" + via));
        cases.push_back({status,
                         via,
                         0,
                         HttpEnd::redirectRefused,
                         {"https://api.test" + via, "https://elsewhere.test" + via}});
    }
    // A location that is no valid URL, by a space or an empty host, fails before the callback is
    // asked. The others resolve against /dir/start: "../vetoed/x" becomes /vetoed/x, and
    // "//elsewhere.test/x" takes over https. The callback comes before the check of the scheme, so
    // http to the other host ends as a refusal, while http to the allowed host is asked about and
    // then fails as unsupported.
    const std::vector<Case> locations = {
        {302, "https://elsewhere.test/a b", URLError::badURL, {}, {}},
        {302,
         "https://elsewhere.test/caf\xC3\xA9",
         0,
         HttpEnd::redirectRefused,
         {"https://elsewhere.test/caf\xC3\xA9"}},
        {302, "../vetoed/x", 0, HttpEnd::redirectRefused, {"https://api.test/vetoed/x"}},
        {302, "//elsewhere.test/x", 0, HttpEnd::redirectRefused, {"https://elsewhere.test/x"}},
        {301, "http://elsewhere.test/x", 0, HttpEnd::redirectRefused, {"http://elsewhere.test/x"}},
        {301, "http://api.test/x", URLError::unsupportedURL, {}, {"http://api.test/x"}},
        {302, "https:///elsewhere.test/x", URLError::badURL, {}, {}},
        {302, "///elsewhere.test/x", URLError::badURL, {}, {}},
        // Not a redirect, whatever it names.
        {304, "https://elsewhere.test/x", 0, HttpEnd::complete, {}},
    };
    cases.insert(cases.end(), locations.begin(), locations.end());

    for (const Case& item : cases) {
        // Replaces the reply of the case before, so each case starts from the same path.
        server.reply("/dir/start", HttpsServer::redirect(item.status, item.location));
        asked.clear();
        HttpRequest request = requestFor("https://api.test/dir/start");
        request.allowsRedirect = veto;
        const std::string label = std::to_string(item.status) + " " + item.location;
        if (item.failure != 0) {
            EXPECT_EQ(failureOf(session, std::move(request)), item.failure) << label;
        } else {
            const HttpResponse response = test::await(session.send(std::move(request)));
            EXPECT_EQ(response.end, item.end) << label;
            EXPECT_EQ(response.head.status, item.status) << label;
        }
        EXPECT_EQ(asked, item.asked) << label;
    }
    EXPECT_EQ(elsewhere.connections(), 0);
    // A refusal by path within the same host shows in no connection count, so the server's request
    // list is searched for it.
    for (const auto& request : server.requests())
        EXPECT_THAT(request.target, testing::Not(testing::StartsWith("/vetoed"))) << request.target;
}

TEST_F(HttpSessionTest, ChangesTheMethodOfARedirectedRequestAsAUserAgentDoes) {
    server.handle("/echo",
                  [](HttpsServer::Exchange& exchange) { exchange.sendHead(200, {{"Content-Length", "0"}}); });
    struct Case {
        int status;
        std::string method;
        std::string followedWith;
        bool keepsBody;
    };
    // A 301 or 302 turns POST into GET but leaves PUT and DELETE alone, a 303 turns all but HEAD
    // into GET, and 307 and 308 keep method and body.
    const Case cases[] = {
        {301, "POST", "GET", false}, {302, "POST", "GET", false},  {303, "POST", "GET", false},
        {303, "PUT", "GET", false},  {303, "HEAD", "HEAD", false}, {307, "POST", "POST", true},
        {308, "PUT", "PUT", true},   {301, "PUT", "PUT", true},    {302, "DELETE", "DELETE", true},
    };
    for (const Case& item : cases) {
        server.reply("/moved", HttpsServer::redirect(item.status, "/echo"));
        const HttpResponse response = get("https://api.test/moved", [&](HttpRequest& request) {
            request.method = item.method;
            request.body = toBytes("a=1");
            request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        });
        const std::string label = std::to_string(item.status) + " " + item.method;
        EXPECT_EQ(response.head.status, 200) << label;
        // The last request is the one that followed the redirect; the one before it went to
        // /moved.
        const HttpsServer::Request seen = server.requests().back();
        EXPECT_EQ(seen.target, "/echo") << label;
        EXPECT_EQ(seen.method, item.followedWith) << label;
        EXPECT_EQ(seen.body, item.keepsBody ? "a=1" : "") << label;
        // The fields of a body go with it; a HEAD sends none either way.
        EXPECT_EQ(seen.header("Content-Type").has_value(), item.followedWith == item.method) << label;
    }
}

// A redirect may carry a body of its own, which is normally skipped. These hops show that such a
// body can neither hold up the transfer nor escape its time limits.
TEST_F(HttpSessionTest, BoundsAndTimesTheBodyOfEveryHop) {
    const auto flooding = [](std::string location) {
        // The location is copied into the handler, which runs after this function has returned.
        return [location](HttpsServer::Exchange& exchange) {
            if (!exchange.sendHead(302, {{"Location", location}, {"Transfer-Encoding", "chunked"}}))
                return;
            // The size 4000 is hexadecimal for 16,384 bytes, matching the 0x4000 letters.
            const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
            // Ends when a send fails, which happens once the client has closed the connection.
            while (exchange.send(chunk)) {
            }
        };
    };
    server.handle("/flood", flooding("/small"));
    server.handle("/flood-away", flooding("https://elsewhere.test/small"));
    server.reply("/noted", {.status = 302, .headers = {{"Location", "/small"}}, .body = "Moved to /small"});
    server.reply("/small", {.status = 200, .headers = {}, .body = "small"});
    const auto capped = [](HttpRequest& request) {
        request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(1 << 20); };
        request.allowsRedirect = [](const WebURL& target) { return target.host() == "api.test"; };
    };

    // A short note is read, and its connection carries the next hop.
    const HttpResponse noted = get("https://api.test/noted", capped);
    EXPECT_EQ(asText(noted.body), "small");
    // Two hops over one handshake: the note was read to its end, which left the connection fit for
    // reuse.
    EXPECT_EQ(server.handshakes(), 1);

    // An endless one is left, and its connection closed.
    const HttpResponse flooded = get("https://api.test/flood", capped);
    EXPECT_EQ(asText(flooded.body), "small");
    EXPECT_EQ(flooded.head.url, "https://api.test/small");
    EXPECT_TRUE(test::waitUntil([&] { return server.closedByClient() == 1; }));
    const HttpResponse refused = get("https://api.test/flood-away", capped);
    EXPECT_EQ(refused.end, HttpEnd::redirectRefused);
    // The count is cumulative: one close from the followed flood above and one from this refused
    // flood.
    EXPECT_TRUE(test::waitUntil([&] { return server.closedByClient() == 2; }));

    // A hop that stalls in its body or before its head ends on the idle limit; the whole limit spans hops.
    server.handle("/stalled-note", [](HttpsServer::Exchange& exchange) {
        // Promises ten bytes and sends five, so the client is left waiting within the body.
        exchange.sendHead(302, {{"Location", "/small"}, {"Content-Length", "10"}}) &&
            exchange.send("12345") && exchange.pause(60s);
    });
    server.reply("/to-stall", HttpsServer::redirect(302, "/stalls"));
    server.handle("/stalls", [](HttpsServer::Exchange& exchange) { exchange.pause(60s); });
    // Each hop takes 300 ms and makes progress, so no single hop stalls. Three hops fit into the
    // whole limit of one second and the fourth would end at 1200 ms. If the limit began anew with
    // each hop, it would never be reached.
    server.handle("/slow-loop", [](HttpsServer::Exchange& exchange) {
        exchange.pause(300ms) &&
            exchange.sendHead(302, {{"Location", "/slow-loop"}, {"Content-Length", "0"}});
    });
    for (const std::string_view path : {"/stalled-note", "/to-stall"}) {
        HttpRequest stalling = requestFor("https://api.test" + std::string(path));
        stalling.idleTimeout = 1s;
        EXPECT_EQ(failureOf(session, std::move(stalling)), URLError::timedOut) << path;
    }
    HttpRequest looping = requestFor("https://api.test/slow-loop");
    looping.wholeTimeout = 1s;
    EXPECT_EQ(failureOf(session, std::move(looping)), URLError::timedOut);
    EXPECT_EQ(elsewhere.connections(), 0);
}

// The credential goes along on a redirect within the first host and is dropped once the redirect
// leaves it. The response of the other host is still delivered.
TEST_F(HttpSessionTest, SendsAuthorizationToTheFirstHostOnly) {
    server.reply("/here", HttpsServer::redirect(302, "/again"));
    server.reply("/again", HttpsServer::redirect(302, "https://elsewhere.test/there"));
    elsewhere.reply("/there", {.status = 200, .headers = {}, .body = "there"});
    const HttpResponse response = get("https://api.test/here", [](HttpRequest& request) {
        request.headers.set("Authorization", "Token secret");
    });
    EXPECT_EQ(asText(response.body), "there");
    EXPECT_EQ(response.head.url, "https://elsewhere.test/there");
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Token secret") << request.target;
    ASSERT_EQ(elsewhere.requests().size(), 1);
    EXPECT_EQ(elsewhere.requests()[0].header("Authorization"), std::nullopt);
}

// The first transfer sets as many options as it can, and the second, on the same session, leaves
// them at their defaults. An option that survived would change what the second sends or how it
// ends.
TEST_F(HttpSessionTest, ARequestCarriesNothingOfTheOneBefore) {
    const auto echo = [](HttpsServer::Exchange& exchange) {
        const std::string text = exchange.request().method + " " + exchange.request().body;
        exchange.sendHead(200, {{"Content-Length", std::to_string(text.size())}}) && exchange.send(text);
    };
    elsewhere.handle("/echo", echo);
    server.reply("/away", HttpsServer::redirect(302, "https://elsewhere.test/echo"));

    // Another method with a body, its own fields, a cap and a veto, first to the other host.
    const HttpResponse first = get("https://elsewhere.test/echo", [](HttpRequest& request) {
        request.method = "PUT";
        request.body = toBytes("a=1");
        request.headers.set("Authorization", "Token first");
        request.headers.set("X-Extra", "1");
        request.idleTimeout = 5s;
        request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(3); };
        request.allowsRedirect = [](const WebURL&) { return false; };
    });
    // The echo "PUT a=1" has seven bytes, over the cap of three.
    EXPECT_EQ(first.end, HttpEnd::tooLarge);

    // The next transfer is a plain GET whose first host is this one, so that its credential stays here.
    const HttpResponse second = get("https://api.test/away", [](HttpRequest& request) {
        request.headers.set("Authorization", "Token second");
    });
    // A leftover cap of three would cut the four bytes of "GET ", and a leftover veto would have
    // refused the redirect.
    EXPECT_EQ(second.end, HttpEnd::complete);
    EXPECT_EQ(asText(second.body), "GET ");
    EXPECT_EQ(second.head.url, "https://elsewhere.test/echo");
    const auto seen = elsewhere.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].header("Authorization"), "Token first");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].body, "");
    // The other host was the first host of the earlier transfer, so this also shows that the host
    // allowed to see the credential is set anew for each request.
    EXPECT_EQ(seen[1].header("Authorization"), std::nullopt);
    EXPECT_EQ(seen[1].header("X-Extra"), std::nullopt);
    EXPECT_EQ(seen[1].header("Expect"), std::nullopt);
}

TEST_F(HttpSessionTest, FetchesOnlyOverHttps) {
    server.reply("/plain", HttpsServer::redirect(301, "http://elsewhere.test/"));
    server.reply("/loop", HttpsServer::redirect(302, "/loop"));
    EXPECT_EQ(failureOf(session, requestFor("http://elsewhere.test/")), URLError::unsupportedURL);
    EXPECT_EQ(failureOf(session, requestFor("https://api.test/plain")), URLError::unsupportedURL);
    HttpRequest looping = requestFor("https://api.test/loop");
    // Three redirects are followed and the fourth is an error, so /loop is requested four times.
    looping.maxRedirects = 3;
    EXPECT_EQ(failureOf(session, std::move(looping)), URLError::httpTooManyRedirects);
    // One request for /plain and four for /loop. The plain http URLs gave none.
    EXPECT_EQ(server.requests().size(), 5);
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(HttpSessionTest, EndsATransferThatIdlesLastsOrConnectsTooLong) {
    server.handle("/stalls", [](HttpsServer::Exchange& exchange) {
        exchange.sendHead(200, {{"Content-Length", "10"}}) && exchange.send("12345") && exchange.pause(60s);
    });
    // Sends a byte about every 50 ms, so the idle limit of one second keeps being renewed and the
    // whole limit has to end the transfer.
    server.handle("/trickles", [](HttpsServer::Exchange& exchange) {
        if (exchange.sendHead(200, {{"Transfer-Encoding", "chunked"}}))
            while (exchange.send("1\r\nx\r\n") && exchange.pause(50ms)) {
            }
    });
    HttpRequest stalling = requestFor("https://api.test/stalls");
    stalling.idleTimeout = 1s;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(session, std::move(stalling)), URLError::timedOut);
    // The lower bound shows that the limit was waited for and the error had no other, quicker
    // cause. It lies a little under the limit to allow for timer slack, as do the two below.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);

    HttpRequest trickling = requestFor("https://api.test/trickles");
    trickling.idleTimeout = 1s;
    trickling.wholeTimeout = 1500ms;
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(session, std::move(trickling)), URLError::timedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - again, 1400ms);

    // A server that never accepts: the connection is made, the secure one never is.
    const auto [listener, port] = loopbackPort(true);
    const HttpSession unanswered(settingsFor({"mute.test:443:127.0.0.1:" + std::to_string(port)}));
    HttpRequest connecting = requestFor("https://mute.test/");
    connecting.connectTimeout = 500ms;
    const auto third = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(unanswered, std::move(connecting)), URLError::timedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - third, 400ms);
}

TEST_F(HttpSessionTest, CancellingTheTaskClosesTheConnectionAtOnce) {
    std::atomic<bool> sawClose = false;
    server.handle("/wait", [&](HttpsServer::Exchange& exchange) {
        exchange.sendHead(200, {{"Content-Length", "10"}});
        // Returns once the client is gone, so the flag shows that cancelling reached the network
        // and not just the waiting task.
        sawClose = exchange.waitForClose();
    });
    const auto transfer = spawn(mainExecutor(), [&]() -> Task<int> {
        try {
            (void)co_await session.send(requestFor("https://api.test/wait"));
            co_return 0;
        } catch (const CancellationError&) {
            co_return -1;
        }
    });
    // Cancelling before the request has arrived could end the task without any connection to
    // close.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    transfer.cancel();
    EXPECT_EQ(test::await(transfer), -1);
    EXPECT_TRUE(test::waitUntil([&] { return sawClose.load(); }));
}

TEST_F(HttpSessionTest, NamesWhyNoResponseCame) {
    // A port where nothing listens.
    const auto [probe, port] = loopbackPort(false);
    const std::string closedPort = std::to_string(port);

    const HttpSession closed(settingsFor({"closed.test:443:127.0.0.1:" + closedPort}));
    EXPECT_EQ(failureOf(closed, requestFor("https://closed.test/")), URLError::cannotConnectToHost);

    // Without a file of its own the session relies on the system's certificates, which do not
    // include the test authority.
    const HttpSession trustingTheSystem(
        {.caFile = std::nullopt, .connectTo = {server.connectTo("api.test")}});
    EXPECT_EQ(failureOf(trustingTheSystem, requestFor("https://api.test/hello")),
              URLError::serverCertificateUntrusted);
    // The server was reached but the handshake never completed, so no request was sent to a host
    // that could not prove itself.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(server.handshakes(), 0);
}

TEST_F(HttpSessionTest, ReportsAnUnknownNameAndNoNetworkWithoutReachingOne) {
    if (!test::inOwnNetwork())
        return;
    // The top-level name "invalid" is reserved and never exists.
    EXPECT_EQ(failureOf(HttpSession(), requestFor("https://nowhere.invalid/")), URLError::cannotFindHost);
    // Only the loopback device is up: any other address is unreachable.
    const HttpSession offline({.caFile = std::nullopt, .connectTo = {"offline.test:443:192.0.2.1:443"}});
    EXPECT_EQ(failureOf(offline, requestFor("https://offline.test/")), URLError::notConnectedToInternet);
}

TEST_F(HttpSessionTest, RunsFiftyTransfersBesideATimerOnTheMainLoop) {
    // Each answer takes at least a second, so fifty transfers one after another would need fifty
    // seconds.
    server.handle("/slow", [](HttpsServer::Exchange& exchange) {
        exchange.pause(1s) && exchange.sendHead(200, {{"Content-Length", "2"}}) && exchange.send("ok");
    });
    std::vector<TaskHandle<HttpResponse>> transfers;
    for (int index = 0; index < 50; ++index)
        transfers.push_back(
            spawn(mainExecutor(), [&] { return session.send(requestFor("https://api.test/slow")); }));

    // Set after the transfers are spawned, so the first gap is measured from there.
    auto latest = std::chrono::steady_clock::now();
    Duration longestGap{};
    int ticks = 0;
    // Runs on the same executor as the transfers, so anything that blocks the main loop shows up
    // as a long gap between ticks. The loop has no end of its own and lasts as long as this
    // object, which is declared after the variables it refers to and so goes before them.
    const ScopedTask timer = spawn(mainExecutor(), [&]() -> Task<> {
        for (;;) {
            co_await continuousClock().sleep(10ms);
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max<Duration>(longestGap, now - latest);
            latest = now;
            ++ticks;
        }
    });
    for (const auto& transfer : transfers)
        EXPECT_EQ(asText(test::await(transfer).body), "ok");
    EXPECT_EQ(server.requests().size(), 50);
    // A second of 10 ms sleeps allows for up to about a hundred ticks, so ten is a loose bound.
    EXPECT_GE(ticks, 10) << "the timer fired while the transfers ran";
    // Generous for a loaded machine; a loop that waited for the transfers would be late by a second.
    EXPECT_LT(longestGap, 500ms);
}

TEST_F(HttpSessionTest, LeaksNoDescriptorIntoAChild) {
    server.handle("/wait", [](HttpsServer::Exchange& exchange) {
        exchange.sendHead(200, {{"Content-Length", "10"}}) && exchange.waitForClose();
    });
    const auto transfer =
        spawn(mainExecutor(), [&] { return session.send(requestFor("https://api.test/wait")); });
    // The child must start while the connection is open, or there would be no descriptor to leak.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));

    // The shell prints what each of its own descriptors above 2 points to. Sockets appear as
    // "socket:" and objects such as epoll or event descriptors as "anon_inode:". The closing
    // "true" keeps the exit status at 0 when the last test in the loop is false.
    test::ChildProcess child(
        {"sh", "-c",
         "for f in /proc/$$/fd/*; do n=${f##*/}; [ \"$n\" -gt 2 ] && readlink \"$f\"; done; true"});
    EXPECT_EQ(child.wait(), 0);
    EXPECT_THAT(child.output(), testing::Not(HasSubstr("socket:")));
    EXPECT_THAT(child.output(), testing::Not(HasSubstr("anon_inode:")));
    // The server sends no body and waits for a close, so the transfer would not complete by
    // itself.
    transfer.cancel();
    EXPECT_THROW((void)test::await(transfer), CancellationError);
}

// A lookup opens its own socket inside the resolver library, where the session does not create it,
// so it needs a test apart from the one for connections.
TEST_F(HttpSessionTest, LeaksNoDescriptorOfANameLookupIntoAChild) {
    if (!test::inOwnNetwork())
        return;
    // A name server of our own, which answers only when told, keeps the lookup under way meanwhile.
    const FileDescriptor nameServer(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // Port 53 is where the resolver sends its questions. Binding it normally takes privileges, and
    // the network of the test's own keeps it apart from a name server already running.
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(53), .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    ASSERT_EQ(::bind(nameServer.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const Path settings = test::scratchFolder() / "resolv.conf";
    // One attempt with a long timeout keeps the resolver waiting on its socket instead of giving
    // up while the child runs.
    test::writeFile(settings, "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
    // Lays the file over the system's settings, so it must be in place before the first lookup.
    ASSERT_EQ(::mount(settings.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    // Answers all the questions waiting at the moment and then returns. When none is left, the
    // call that does not block gives -1, which ends the loop, as would a packet shorter than the
    // 12 bytes of a DNS header.
    const auto answerNoSuchName = [&] {
        std::array<unsigned char, 512> message{};
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t size = 0;
        while ((size = ::recvfrom(nameServer.get(), message.data(), message.size(), MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&from), &length)) >= 12) {
            // The question sent back as a response: recursion available, no such name.
            message[2] = static_cast<unsigned char>(message[2] | 0x80);
            // 0x80 says that recursion is available and 3 is the code for a name that does not
            // exist. The identifier and the question go back unchanged, so the resolver can match
            // the answer to what it asked.
            message[3] = 0x83;
            ::sendto(nameServer.get(), message.data(), static_cast<std::size_t>(size), 0,
                     reinterpret_cast<sockaddr*>(&from), length);
        }
    };

    const auto transfer =
        spawn(mainExecutor(), [&] { return session.send(requestFor("https://unanswered.test/")); });
    // Looks for a question without reading it, so it stays queued for the answer later and the
    // lookup is known to be under way.
    ASSERT_TRUE(test::waitUntil([&] {
        pollfd question{.fd = nameServer.get(), .events = POLLIN, .revents = 0};
        return ::poll(&question, 1, 0) == 1;
    }));
    test::ChildProcess child(
        {"sh", "-c",
         "for f in /proc/$$/fd/*; do n=${f##*/}; [ \"$n\" -gt 2 ] && readlink \"$f\"; done; true"});
    EXPECT_EQ(child.wait(), 0);
    EXPECT_THAT(child.output(), testing::Not(HasSubstr("socket:")));

    // Answers again on each pass, because the resolver may send more than one question, such as
    // for IPv4 and IPv6 addresses.
    EXPECT_TRUE(test::waitUntil([&] {
        answerNoSuchName();
        return transfer.isFinished();
    }));
    try {
        (void)test::await(transfer);
        ADD_FAILURE() << "a name that does not exist was found";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::cannotFindHost);
    }
}

} // namespace
} // namespace lyrewave
