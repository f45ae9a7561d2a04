/*
 * Drives the raw fetcher, which passes Last.fm answers and images through as bytes, against local
 * HTTPS servers that answer under the real host names. A manual clock stands in for time, so a
 * time-out comes only when a test advances it. Most checks take the error a task ended with,
 * through `failureOf`, and compare it with the expected passthrough error. The last two tests look
 * at the race between transfer and timer, and need both to be under way before the clock moves.
 */
#include "LastFmTestbed.h"
#include "LyrewaveKit/LastFm/Client/LastFmRawFetcher.h"
#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Http/URLError.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Error = LastFmPassthroughError;

class LastFmRawFetcherTest : public LastFmTestbed {
protected:
    // Turns the caught error back into a value that can be compared. Another type fails the test
    // at once, and the value returned then is one that no test here expects, so the comparison
    // fails as well.
    Error passthroughFailure(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& failure) {
            return failure;
        } catch (...) {
            ADD_FAILURE() << "not a passthrough error: " << describe(error);
            return Error::permissionDenied();
        }
    }

    Task<LastFmImage> image(std::string_view url) const {
        // The URL must parse, as the result is dereferenced unchecked. The 30 seconds are those of
        // the manual clock and do not pass by themselves.
        return fetcher.fetchImage(*WebURL::parse(url), 30s);
    }

    // Declared before the fetcher, which is built with it.
    ManualClock clock;
    // The endpoint carries a query of its own to show that it is replaced: `old=query` does not
    // appear in the request that the first test expects.
    LastFmRawFetcher fetcher{std::string(LastFmStandIn::apiKey), session,
                             *WebURL::parse("https://ws.audioscrobbler.com/2.0/?old=query"), clock};
};

TEST_F(LastFmRawFetcherTest, SendsAnUnsignedReadWithItsOwnKeyAndNoReservedParameter) {
    // `FORMAT`, `Callback`, `sk` and `API_KEY` are dropped whatever their case, and the fetcher's
    // own key and format go out instead. The rest is sorted by name, with `-._~` first because "-"
    // comes before the letters in ASCII. Unreserved characters stay as they are, while the two
    // bytes of "é" become %C3%A9, "+" becomes %2B and a space %20.
    const Bytes body = await(fetcher.rawGet("user.getInfo",
                                            {{"user", "zoë & co/x"},
                                             {"album", "\xC3\xA9+"},
                                             {"FORMAT", "xml"},
                                             {"Callback", "f"},
                                             {"sk", "stolen"},
                                             {"API_KEY", "other"},
                                             {"-._~", "-._~"}},
                                            30s));
    EXPECT_EQ(asText(body), R"({"user":{"name":"zoë & co/x","playcount":"42"}})");
    // The query goes out as it was built, escapes in upper case.
    EXPECT_EQ(lastFm.server.requests().back().target,
              "/2.0/?-._~=-._~&album=%C3%A9%2B&api_key=" + std::string(LastFmStandIn::apiKey) +
                  "&format=json&method=user.getInfo&user=zo%C3%AB%20%26%20co%2Fx");
}

TEST_F(LastFmRawFetcherTest, CapsTheBodyAnnouncedOrNotAndCompressedOrNot) {
    // The brackets and quotes take four bytes, so this body is exactly as long as the cap, and the
    // next one, with one more "x", is a byte over it.
    const std::string json = "[\"" + std::string(LastFmRawFetcher::rawCap - 4, 'x') + "\"]";
    const std::string overJson = "[\"" + std::string(LastFmRawFetcher::rawCap - 3, 'x') + "\"]";
    images.reply("/exact/", {.status = 200, .body = json});
    images.reply("/over/", {.status = 200, .body = overJson});
    // A run of one letter compresses to far less than the cap, so this fails only if the unpacked
    // bytes are counted.
    images.reply("/compressed/", {.status = 200, .body = overJson, .isCompressed = true});
    images.reply("/compressed-exact/", {.status = 200, .body = json, .isCompressed = true});
    // Without a Content-Length the end of the body is the end of the connection, so the fetcher
    // can find the excess only by counting what arrives.
    images.handle("/unannounced/", [&](HttpsServer::Exchange& exchange) {
        (void)(exchange.sendHead(200, {{"Connection", "close"}}) && exchange.send(overJson));
    });
    // The server then waits for the client to leave, so the refusal has to come from the announced
    // length alone.
    images.handle("/announced/", [](HttpsServer::Exchange& exchange) {
        // Announces one byte more than allowed, and sends none of the body.
        (void)(exchange.sendHead(200, {{"Content-Length", std::to_string(LastFmRawFetcher::rawCap + 1)}}) &&
               exchange.waitForClose());
    });
    const auto fetcherAt = [&](std::string_view path) {
        return LastFmRawFetcher(
            "key", session, *WebURL::parse("https://" + std::string(imageHost) + std::string(path)), clock);
    };
    EXPECT_EQ(await(fetcherAt("/exact/").rawGet("m.getX", {}, 30s)).size(), LastFmRawFetcher::rawCap);
    EXPECT_EQ(await(fetcherAt("/compressed-exact/").rawGet("m.getX", {}, 30s)).size(),
              LastFmRawFetcher::rawCap);
    for (const std::string_view path : {"/over/", "/compressed/", "/unannounced/", "/announced/"})
        EXPECT_EQ(passthroughFailure(failureOf(fetcherAt(path).rawGet("m.getX", {}, 30s))), Error::tooLarge())
            << path;
}

TEST_F(LastFmRawFetcherTest, JudgesRawAnswersErrorBodyFirst) {
    // The error object decides before the status does: the caller gets Last.fm's code 6 and its
    // message, not HTTP 500.
    images.reply("/error/", {.status = 500, .body = R"({"error":6,"message":"User not found"})"});
    images.reply("/missing/", {.status = 404, .body = "<html>no</html>"});
    // A bare number is valid JSON, yet it is turned down like any text that isn't JSON, while the
    // empty array below passes.
    images.reply("/number/", {.status = 200, .body = "42"});
    images.reply("/empty/", {.status = 200, .body = "[]"});
    // The fetcher is a temporary that is gone before the returned task is awaited, so the task
    // must not depend on it staying alive.
    const auto get = [&](std::string_view path) {
        return LastFmRawFetcher("key", session,
                                *WebURL::parse("https://" + std::string(imageHost) + std::string(path)),
                                clock)
            .rawGet("m.getX", {}, 30s);
    };
    EXPECT_EQ(passthroughFailure(failureOf(get("/error/"))), Error::lastFm(6, "User not found"));
    EXPECT_EQ(passthroughFailure(failureOf(get("/missing/"))), Error::network("Last.fm answered HTTP 404"));
    EXPECT_EQ(passthroughFailure(failureOf(get("/number/"))),
              Error::network("Last.fm sent a response that isn't JSON"));
    EXPECT_EQ(asText(await(get("/empty/"))), "[]");
}

TEST_F(LastFmRawFetcherTest, LoadsImagesOfTheAllowedTypesWhateverTheirParameters) {
    const auto typed = [&](std::string path, std::string type, std::string body = "\x89PNG") {
        images.reply(
            path, {.status = 200, .headers = {{"Content-Type", std::move(type)}}, .body = std::move(body)});
    };
    // Comes back as `image/png`: the type is compared without regard to case, and its parameter is
    // cut off.
    typed("/a.png", "IMAGE/PNG; charset=binary");
    typed("/a.svg", "image/svg+xml");
    typed("/a.html", "Text/HTML; charset=utf-8");
    // A header value that has no form of a media type is reported as unknown and not repeated, so
    // the key inside it stays out of the message. `Text/HTML` above is repeated, in its own case
    // but without its parameter.
    typed("/odd", "https://elsewhere.test/?api_key=k");
    // 1,048,576 bytes are 1024 × 1024, the largest image let through. The next one is a single
    // byte longer.
    typed("/exact.jpg", "image/jpeg", std::string(1'048'576, 'j'));
    typed("/over.jpg", "image/jpeg", std::string(1'048'577, 'j'));
    images.reply("/untyped", {.status = 200, .body = "x"});
    // The type is an allowed one, so only the status can be the reason for the failure.
    images.reply("/gone.png", {.status = 410, .headers = {{"Content-Type", "image/png"}}, .body = "x"});

    const std::string root = "https://" + std::string(imageHost);
    EXPECT_EQ(await(image(root + "/a.png")), (LastFmImage{toBytes("\x89PNG"), "image/png"}));
    EXPECT_EQ(await(image(root + "/exact.jpg")).data.size(), 1'048'576U);
    const std::pair<std::string, Error> failures[] = {
        {"/a.svg", Error::network("Unsupported image type (image/svg+xml)")},
        {"/a.html", Error::network("Not an image (Text/HTML)")},
        {"/odd", Error::network("Not an image (unknown type)")},
        {"/untyped", Error::network("Not an image (no type)")},
        {"/gone.png", Error::network("The image host answered HTTP 410")},
        {"/over.jpg", Error::tooLarge()},
    };
    for (const auto& [path, error] : failures)
        EXPECT_EQ(passthroughFailure(failureOf(image(root + path))), error) << path;
}

TEST_F(LastFmRawFetcherTest, FollowsRedirectsOnlyToAllowedImagesAndNeverContactsAnotherHost) {
    images.reply("/moved.png", HttpsServer::redirect(302, "https://lastfm-img2.akamaized.net/a.png"));
    images.reply("/a.png", {.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "png"});
    images.reply("/away.png", HttpsServer::redirect(301, "https://elsewhere.test/a.png"));
    images.reply("/insecure.png", HttpsServer::redirect(301, "http://lastfm.freetls.fastly.net/a.png"));
    // This host would answer with a proper image, so a redirect followed by mistake would succeed
    // and be noticed.
    elsewhere.reply("/a.png", {.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "png"});

    EXPECT_EQ(await(image("https://lastfm.freetls.fastly.net/moved.png")).data, toBytes("png"));
    // The first two URLs are allowed themselves and fail at their redirect, one for its host and
    // one for its scheme. The other three fail as given, for host, scheme and port.
    for (const std::string_view url :
         {"https://lastfm.freetls.fastly.net/away.png", "https://lastfm.freetls.fastly.net/insecure.png",
          "https://elsewhere.test/a.png", "http://lastfm.freetls.fastly.net/a.png",
          "https://lastfm.freetls.fastly.net:8443/a.png"})
        EXPECT_EQ(passthroughFailure(failureOf(image(url))), Error::urlNotAllowed()) << url;
    // Counts connections and not requests, so even a handshake without a request would show.
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(LastFmRawFetcherTest, GivesUpAtItsTimeOutAndPassesTransferErrorsOn) {
    images.handle("/slow/", [](HttpsServer::Exchange& exchange) { (void)exchange.waitForClose(); });
    const LastFmRawFetcher slow("key", session, *WebURL::parse("https://lastfm.freetls.fastly.net/slow/"),
                                clock);
    const auto call = spawn(mainExecutor(), [slow] { return slow.rawGet("m.getX", {}, 5s); });
    // The request must have arrived and the timer must be asleep before the clock moves. A timer
    // that started after the advance would still have its five seconds ahead.
    ASSERT_TRUE(waitUntil([&] { return !images.requests().empty() && clock.sleeperCount() == 1; }));
    clock.advance(5s);
    const auto error = failureOf(call);
    EXPECT_EQ(passthroughFailure(error), Error::timeout());
    // An error that is already a passthrough error comes out of the wrapping unchanged.
    EXPECT_EQ(Error::wrapping(error), Error::timeout());
    // The time-out also ends the transfer: the server sees the client close the connection.
    EXPECT_TRUE(waitUntil([&] { return images.closedByClient() == 1; }));

    // Names under `.invalid` never resolve, so the transfer fails by itself before the clock
    // moves. Its `URLError` reaches the caller unwrapped.
    const LastFmRawFetcher nowhere("key", session, *WebURL::parse("https://unknown.invalid/2.0/"), clock);
    const auto lost = failureOf(nowhere.rawGet("m.getX", {}, 5s));
    EXPECT_THROW(std::rethrow_exception(lost), URLError);
    EXPECT_TRUE(waitUntil([&] { return clock.sleeperCount() == 0; })) << "the timer ends with the transfer";
}

TEST_F(LastFmRawFetcherTest, EndsItsRaceOnlyOnceTheCancelledRacerHasEnded) {
    images.handle("/slow/", [](HttpsServer::Exchange& exchange) { (void)exchange.waitForClose(); });
    const LastFmRawFetcher slow("key", session, *WebURL::parse("https://lastfm.freetls.fastly.net/slow/"),
                                clock);
    const LastFmRawFetcher nowhere("key", session, *WebURL::parse("https://unknown.invalid/2.0/"), clock);
    // Looked at in the very step in which the call ends: the transfer holds the session while it runs, the
    // timer is a sleeper of the clock.
    const long sessionHolders = session.use_count();
    // Both start values are wrong on purpose: if a call ended without the expected error, its
    // catch block would not run and the comparison would fail.
    long holdersAfterTimeOut = 0;
    std::size_t sleepersAfterFailure = 1;
    // The count is taken inside the coroutine that awaits the call. Taken after `await`, it would
    // give a transfer that is still ending time to finish, and the test could pass by luck.
    const auto timingOut = spawn(mainExecutor(), [&]() -> Task<> {
        try {
            (void)co_await slow.rawGet("m.getX", {}, 5s);
        } catch (const Error&) {
            holdersAfterTimeOut = session.use_count();
        }
    });
    ASSERT_TRUE(waitUntil([&] { return !images.requests().empty() && clock.sleeperCount() == 1; }));
    clock.advance(5s);
    await(timingOut);
    EXPECT_EQ(holdersAfterTimeOut, sessionHolders) << "the cancelled transfer had not ended";

    // The same look from the other side: here the transfer fails first and the timer is the one
    // cancelled.
    await(spawn(mainExecutor(), [&]() -> Task<> {
        try {
            (void)co_await nowhere.rawGet("m.getX", {}, 5s);
        } catch (const URLError&) {
            sleepersAfterFailure = clock.sleeperCount();
        }
    }));
    EXPECT_EQ(sleepersAfterFailure, 0) << "the cancelled timer had not ended";
}

} // namespace
} // namespace lyrewave::test
