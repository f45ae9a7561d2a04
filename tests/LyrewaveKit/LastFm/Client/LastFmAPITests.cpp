/*
 * Runs the Last.fm client against scripted servers, from sign-in through signed writes to
 * failures, cancellation and the loading of the activity grid. The fixture holds a keychain and an
 * API built on it; a second fixture points further APIs at a host whose answers each case chooses
 * by path. Failures are collected as exception pointers and checked twice, for the exact error and
 * for the LastFmFailure class it falls into. The last cases need no server: they check
 * LastFmClient as a record of replaceable operations.
 */
#include "LastFmTestbed.h"
#include "LyrewaveKit/LastFm/Client/LastFmClient.h"
#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmFailure.h"
#include "LyrewaveKit/LastFm/ScrobbleActivityLoader.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Http/URLError.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using Kind = LastFmError::Kind;
using testing::HasSubstr;

class LastFmAPITest : public LastFmTestbed {
protected:
    /// Without a session bus: the sign-in lasts for the run.
    Keychain keychain;
    // Declared after the keychain because members are initialised in that order and makeAPI is
    // handed the keychain.
    std::shared_ptr<LastFmAPI> api = makeAPI(keychain);
};

TEST_F(LastFmAPITest, SignsInThroughTheAuthorisationPageOnceTheUserGrantsTheToken) {
    // With no token requested yet, completing fails locally, and no call reaches the server.
    const auto early = failureOf(api->completeAuthentication());
    try {
        std::rethrow_exception(early);
    } catch (const LastFmError& error) {
        EXPECT_STREQ(error.what(), "Authentication failed: No pending authentication token");
    }
    EXPECT_TRUE(lastFm.calls().empty());

    const WebURL page = await(api->startAuthentication());
    EXPECT_EQ(page.text(), "https://www.last.fm/api/auth/?api_key=" + std::string(LastFmStandIn::apiKey) +
                               "&token=token1");
    try {
        // The token exists but has not been granted. That is an error of its own kind, yet its
        // failure class is only unknown.
        std::rethrow_exception(failureOf(api->completeAuthentication()));
    } catch (const LastFmError& error) {
        EXPECT_EQ(error.kind(), Kind::authenticationPending);
        EXPECT_EQ(LastFmFailure(error).kind(), LastFmFailure::Kind::unknown);
    }
    EXPECT_FALSE(await(api->isAuthenticated()));

    (void)await(api->startAuthentication());
    // The refused attempt kept token1, so starting again finds a pending token to overwrite and
    // moves on to token2.
    EXPECT_TRUE(logged("Overwriting pending authentication token"));
    lastFm.grant("token2", "zoë");
    const LastFmSession session = await(api->completeAuthentication());
    EXPECT_EQ(session, (LastFmSession{"zoë", std::string(LastFmStandIn::sessionKey), false}));
    EXPECT_TRUE(await(api->isAuthenticated()));
    EXPECT_EQ(await(api->username()), "zoë");
    // Two token requests and two attempts to complete. The attempt before any token sent nothing,
    // and neither did asking for the sign-in state or the user name.
    EXPECT_EQ(lastFm.calls().size(), 4U);
    for (const auto& call : lastFm.calls())
        EXPECT_TRUE(call.contains("api_sig"));

    EXPECT_TRUE(logged("Started authentication, token: <private>"));
    // No log line may hold a token, the session key or the shared secret, whatever else it says.
    for (const std::string& line : logLines())
        for (const std::string_view secret : {std::string_view("token1"), std::string_view("token2"),
                                              LastFmStandIn::sessionKey, LastFmStandIn::secret})
            EXPECT_THAT(line, testing::Not(HasSubstr(secret)));

    await(api->signOut());
    EXPECT_FALSE(await(api->isAuthenticated()));
    EXPECT_EQ(failureOf(api->userInfo()) != nullptr, true);
}

TEST_F(LastFmAPITest, SendsWritesAsSignedFormsWhoseEveryTextComesBackAsSent) {
    const auto writes = [&] { return lastFm.calls().size(); };
    try {
        std::rethrow_exception(failureOf(api->scrobble("t", "a", std::nullopt, Date::since1970(0))));
    } catch (const LastFmError& error) {
        EXPECT_EQ(error.kind(), Kind::notAuthenticated);
    }
    // A write without a session is refused before anything is sent.
    EXPECT_EQ(writes(), 0U);
    (void)signIn(*api);

    // The signs &, =, + and / have a meaning of their own in forms or URLs, so they come back
    // intact only if they are escaped.
    const std::string title = "Zażółć gęślą jaźń & co = 1+1 / (live)";
    const std::string artist = "Ólafur Arnalds 東京 Пётр";
    // Invalid UTF-8 is encoded byte by byte, so that its "&" and "=" add no parameter.
    const std::string broken = "caf\xe9&sk=stolen&x=";
    // The empty album and the fractions are deliberate inputs: the timestamp 1700000000.9 is sent
    // as 1700000000, and the duration 215.7 below as 215.
    await(api->scrobble(title, artist, "", Date::since1970(1'700'000'000.9)));
    await(api->updateNowPlaying(broken, artist, std::nullopt, 215.7));
    await(api->loveTrack(title, artist));
    await(api->unloveTrack(title, artist));

    const auto calls = lastFm.calls();
    // Signing in accounts for the first two calls, so the four writes are at indexes 2 to 5 in the
    // order they were awaited.
    ASSERT_EQ(calls.size(), 6U);
    const LastFmStandIn::Parameters& scrobble = calls[2];
    EXPECT_EQ(scrobble.at("method"), "track.scrobble");
    EXPECT_EQ(scrobble.at("track"), title);
    EXPECT_EQ(scrobble.at("artist"), artist);
    // An empty album is sent as an empty field, whereas the missing album of the next write has no
    // field at all.
    EXPECT_EQ(scrobble.at("album"), "");
    EXPECT_EQ(scrobble.at("timestamp"), "1700000000");
    EXPECT_EQ(scrobble.at("sk"), LastFmStandIn::sessionKey);
    const LastFmStandIn::Parameters& nowPlaying = calls[3];
    EXPECT_EQ(nowPlaying.at("track"), broken);
    // The "sk" inside the broken title stayed part of the track, so the parameter still holds the
    // real session key and no "x" appears.
    EXPECT_EQ(nowPlaying.at("sk"), LastFmStandIn::sessionKey);
    EXPECT_EQ(nowPlaying.at("duration"), "215");
    EXPECT_FALSE(nowPlaying.contains("album") || nowPlaying.contains("x"));
    EXPECT_EQ(calls[4].at("method"), "track.love");
    EXPECT_EQ(calls[5].at("method"), "track.unlove");
    EXPECT_EQ(logCount("Scrobbled: <private> - <private>"), 1U);

    const auto requests = lastFm.server.requests();
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].target, "/2.0/");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
    // Looks at the raw body, before any decoding: valid UTF-8 letters are sent as they are, and a
    // space becomes %20, not a plus sign.
    EXPECT_THAT(requests[2].body, HasSubstr("track=Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87%20"));
}

/// A service root on a host whose answers each case scripts.
class LastFmFailureTest : public LastFmAPITest {
protected:
    // Gives an API whose service root is the given path, so one server can script many failures
    // side by side. Pass a session in over to replace the fixture's own, for instance one with
    // other certificate settings.
    std::shared_ptr<LastFmAPI> apiAt(const std::string& path,
                                     std::shared_ptr<const HttpSession> over = nullptr) {
        return LastFmAPI::make("key", "secret", over ? over : session,
                               {.apiRoot = *WebURL::parse("https://elsewhere.test" + path),
                                .authPage = *WebURL::parse("https://elsewhere.test/auth/")},
                               keychain);
    }
};

TEST_F(LastFmFailureTest, GivesEachFailureItsErrorAndClass) {
    // The status is 200, so only the error in the body can turn this reply into a failure.
    elsewhere.reply("/busy/", {.status = 200, .body = R"({"error":29,"message":"Rate limit exceeded"})"});
    elsewhere.reply(
        "/gateway/",
        {.status = 502, .headers = {{"Content-Type", "text/html"}}, .body = "<html>Bad Gateway</html>"});
    // An error body takes precedence over the HTTP status: this 403 becomes API error 4, while the
    // HTML page with 502 has no such body and becomes an HTTP error.
    elsewhere.reply("/forbidden/", {.status = 403, .body = R"({"error":4,"message":"no"})"});
    // Valid JSON that lacks fields the decoder needs, which separates a decoding failure from
    // broken syntax.
    elsewhere.reply("/garbled/", {.status = 200, .body = R"({"similarartists":{"artist":[{"match":1}]}})"});
    // Announces 1000 bytes, sends a few and drops the connection, so the client sees the loss in
    // the middle of a body.
    elsewhere.handle("/cut/", [](HttpsServer::Exchange& exchange) {
        (void)(exchange.sendHead(200, {{"Content-Length", "1000"}}) && exchange.send(R"({"similarartists")"));
        exchange.cut();
    });

    using Failure = LastFmFailure::Kind;
    // Builds a check for one kind and number. Catching everything else and answering false turns a
    // wrong exception type into a named failure below instead of an exception that ends the test.
    const auto lastFmError = [](Kind kind, std::int64_t number) {
        return [=](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const LastFmError& failure) {
                return failure.kind() == kind && failure.number() == number;
            } catch (...) {
                return false;
            }
        };
    };
    const auto urlError = [](URLError::Code code) {
        return [=](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const URLError& failure) {
                return failure.code() == code;
            } catch (...) {
                return false;
            }
        };
    };
    // Without the test certificate authority the server's certificate cannot be verified. The
    // connection still goes to the same server, so trust is the one thing that differs from the
    // first case.
    const std::shared_ptr<const HttpSession> untrusting = std::make_shared<const HttpSession>(
        HttpSession::Settings{.caFile = std::nullopt, .connectTo = {elsewhere.connectTo("elsewhere.test")}});
    // Each row gives a name for messages, the API to call, the exact error expected and its class.
    // The class is coarser: an untrusted certificate and an undecodable reply both end as unknown,
    // and only the lost connection counts as offline.
    const std::tuple<std::string_view, std::shared_ptr<LastFmAPI>,
                     std::function<bool(const std::exception_ptr&)>, Failure>
        cases[] = {
            {"error body", apiAt("/busy/"), lastFmError(Kind::apiError, 29), Failure::rateLimited},
            {"gateway page", apiAt("/gateway/"), lastFmError(Kind::httpError, 502), Failure::serviceTrouble},
            {"refusal", apiAt("/forbidden/"), lastFmError(Kind::apiError, 4), Failure::sessionExpired},
            {"undecodable", apiAt("/garbled/"), lastFmError(Kind::decodingError, 0), Failure::unknown},
            {"cut", apiAt("/cut/"), urlError(URLError::networkConnectionLost), Failure::offline},
            {"untrusted", apiAt("/busy/", untrusting), urlError(URLError::serverCertificateUntrusted),
             Failure::unknown},
        };
    for (const auto& [name, failing, matches, failure] : cases) {
        const auto error = failureOf(failing->similarArtists("Ólafur", 5));
        // Has to stop here on a missing error, because the check rethrows the pointer and
        // rethrowing a null one is undefined.
        ASSERT_TRUE(error) << name;
        EXPECT_TRUE(matches(error)) << name << ": " << describe(error);
        EXPECT_EQ(LastFmFailure(error).kind(), failure) << name;
    }
    EXPECT_TRUE(logged("Request failed: Last.fm request failed with HTTP 502"));
    // Two cases use the busy path, but the untrusted one never gets as far as a reply, so the
    // error is logged once.
    EXPECT_EQ(logCount("API error: 29 - <private>"), 1U);
}

TEST_F(LastFmFailureTest, EndsACancelledCallAndItsConnection) {
    // Never answers and returns only when the client closes, so the call can end in no way but
    // cancellation.
    elsewhere.handle("/hang/", [](HttpsServer::Exchange& exchange) { (void)exchange.waitForClose(); });
    const auto hanging = apiAt("/hang/");
    const auto call = spawn(mainExecutor(), [hanging] { return hanging->artistInfo("a"); });
    // Cancelling is held back until the request has arrived; otherwise it could strike before
    // there is a connection to close.
    ASSERT_TRUE(waitUntil([&] { return !elsewhere.requests().empty(); }));
    call.cancel();
    const auto error = failureOf(call);
    EXPECT_THROW(std::rethrow_exception(error), CancellationError);
    EXPECT_EQ(LastFmFailure(error).kind(), LastFmFailure::Kind::unknown);
    // The exception alone would not show that the connection was released, so the server's count
    // of closings is checked too. It may lag behind, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return elsewhere.closedByClient() == 1; }));
}

/// Scrobbles at 01:30 and 23:30 local time of every day of the grid, in a zone.
std::vector<std::int64_t> twicePerDay(const Calendar& calendar, Date now, int times) {
    std::vector<std::int64_t> scrobbles;
    // Each time is built from the day's calendar parts, not by adding seconds to its start, so
    // 23:30 stays 23:30 on days of 23 or 25 hours. The index serves as the second and keeps the
    // scrobbles of one hour apart.
    for (const Date day : ScrobbleActivity::dayStarts(now, calendar)) {
        const auto parts = calendar.components(day);
        for (int index = 0; index < times; ++index)
            for (const int hour : {1, 23})
                scrobbles.push_back(static_cast<std::int64_t>(
                    calendar.date({parts.year, parts.month, parts.day, hour, 30, index}).secondsSince1970));
    }
    return scrobbles;
}

TEST_F(LastFmAPITest, LoadsActivityAcrossSummerTimeChangesWithinTheRequestWindow) {
    (void)signIn(*api);
    // Nothing advances this clock, so a load that fell back on a retry would wait on it without
    // end.
    ManualClock clock;
    // Each moment is at 15:00 within a few weeks after a clock change, so that the grid includes
    // the short or long day.
    const std::tuple<std::string_view, Calendar::Components> cases[] = {
        {"America/Santiago", {2025, 9, 20, 15}}, // its clocks went forward at midnight of 7 September
        {"America/Santiago", {2026, 4, 15, 15}}, // and back on 5 April
        {"Europe/Warsaw", {2026, 4, 10, 15}},    // forward on 29 March
        {"Europe/Warsaw", {2025, 11, 7, 15}},    // back on 26 October
    };
    for (const auto& [zone, moment] : cases) {
        const Calendar calendar = Calendar::inTimeZone(zone).value().withFirstWeekday(Calendar::monday);
        const Date now = calendar.date(moment);
        // Twelve at each of two times make 24 a day. Today's list includes 23:30, which lies after
        // the 15:00 of now, so just 12 of today's may be counted.
        lastFm.setHistory(twicePerDay(calendar, now, 12));
        // Repeats the load with a limit of two pages, which must give the same counts and still be
        // complete.
        for (const int pages : {ScrobbleActivityLoader::maxPages, 2}) {
            const ScrobbleActivity activity = await(ScrobbleActivityLoader::load(
                now, calendar, pages, ScrobbleActivityLoader::maxConcurrentRequests,
                ScrobbleActivityLoader::retryDelays, [&](Duration wait) { return clock.sleep(wait); },
                [this](Date from, Date to, std::int64_t page, std::int64_t limit) {
                    return api->recentTracksPage(from, to, page, limit);
                }));
            EXPECT_TRUE(activity.isComplete);
            EXPECT_EQ(activity.days.back().date, calendar.startOfDay(now)) << zone;
            // Today's 23:30 is still to come.
            for (const auto& day : activity.days)
                EXPECT_EQ(day.count, day.date == activity.days.back().date ? 12 : 24)
                    << zone << " " << pages << " pages, " << calendar.formatted(day.date, "yyyy-MM-dd HH:mm");
        }
    }
    EXPECT_LE(lastFm.maxRecentInFlight(), ScrobbleActivityLoader::maxConcurrentRequests);
    // The upper bound alone would also hold for requests sent one by one; this shows that at least
    // two overlapped.
    EXPECT_GE(lastFm.maxRecentInFlight(), 2);
}

TEST(LastFmClientRecord, AnswersEveryOperationUnconfiguredWithoutSending) {
    // Questions about the sign-in state get plain answers and signing out succeeds, while the
    // operations listed below must fail with the same message. The list is kept by hand, so a new
    // operation needs its own line.
    const LastFmClient& client = LastFmClient::notConfigured();
    EXPECT_FALSE(await(client.isAuthenticated()));
    EXPECT_EQ(await(client.username()), std::nullopt);
    await(client.signOut());
    const std::exception_ptr failures[] = {
        failureOf(client.startAuthentication()),
        failureOf(client.completeAuthentication()),
        failureOf(client.scrobble("t", "a", std::nullopt, Date::now())),
        failureOf(client.updateNowPlaying("t", "a", std::nullopt, std::nullopt)),
        failureOf(client.loveTrack("t", "a")),
        failureOf(client.unloveTrack("t", "a")),
        failureOf(client.similarArtists("a", 1)),
        failureOf(client.similarTracks("t", "a", 1)),
        failureOf(client.userInfo()),
        failureOf(client.lovedTracksCount()),
        failureOf(client.topAlbums(LastFmPeriod::week, 1)),
        failureOf(client.topArtists(LastFmPeriod::week, 1)),
        failureOf(client.topTracks(LastFmPeriod::week, 1)),
        failureOf(client.recentTracks(1)),
        failureOf(client.recentTracksPage(Date::now(), Date::now(), 1, 1)),
        failureOf(client.trackInfo("t", "a")),
        failureOf(client.artistInfo("a")),
        failureOf(client.rawGet("user.getInfo", {}, 1s)),
        failureOf(client.fetchImage(*WebURL::parse("https://lastfm.freetls.fastly.net/a.png"), 1s)),
    };
    for (const auto& failure : failures)
        EXPECT_EQ(describe(failure), LastFmError::notConfigured().what());
}

TEST(LastFmClientRecord, RetriesOnlyLoveChangesInItsRetryingCopy) {
    ManualClock clock;
    int loves = 0;
    int scrobbles = 0;
    LastFmClient source = LastFmClient::notConfigured();
    // The co_return after the throw is never reached but makes the lambda a coroutine, so the
    // error is stored in the task and appears when it is awaited, not when the operation is
    // called.
    source.unloveTrack = [&](std::string, std::string) -> Task<> {
        ++loves;
        throw URLError(URLError::notConnectedToInternet);
        co_return;
    };
    source.scrobble = [&](std::string, std::string, std::optional<std::string>, Date) -> Task<> {
        ++scrobbles;
        throw URLError(URLError::notConnectedToInternet);
        co_return;
    };
    // Two delays allow two retries, so a change that keeps failing is tried three times: at once,
    // after 2 seconds and after 6 more.
    const LastFmClient retrying =
        source.retryingTransientReactions({{2s, 6s}}, [&](Duration wait) { return clock.sleep(wait); });
    const auto unlove = spawn(mainExecutor(), [retrying] { return retrying.unloveTrack("t", "a"); });
    // The clock may move only once the retry is asleep on it, or the advance would pass before the
    // wait begins. The next check therefore asks for the second attempt and a new sleeper
    // together.
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return loves == 2 && clock.sleeperCount() == 1; }));
    clock.advance(6s);
    // When the delays are used up, the last error comes through to the caller.
    EXPECT_THROW(await(unlove), URLError);
    EXPECT_EQ(loves, 3);
    // Awaited without advancing the clock: a retry would hang here, and the count confirms a
    // single attempt.
    EXPECT_THROW(await(retrying.scrobble("t", "a", std::nullopt, Date::now())), URLError);
    EXPECT_EQ(scrobbles, 1);
}

} // namespace
} // namespace lyrewave::test
