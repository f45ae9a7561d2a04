/*
 * Drives a whole LastFmPassthrough with a scripted Last.fm and a manual clock in place of the
 * network and real time. A test spawns calls on the main executor, lets `settle` run them until
 * they wait or finish, then answers a recorded read or advances the clock and awaits the
 * responses. The number of recorded reads tells a fresh read from a shared or cached one. Time
 * stands still unless a test advances it, so slots and lifetimes run out just where the test says.
 */
#include "LyrewaveKit/LastFm/LastFmPassthrough.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Http/URLError.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace lyrewave::test {
namespace {

using Params = std::map<std::string, std::string>;
using Response = LastFmPassthroughResponse;

constexpr std::string_view imageURL = "https://lastfm.freetls.fastly.net/i/u/300x300/a.png";

/// Last.fm as a script: every read is recorded with its time-out and the instant it began, and waits until
/// the test answers it, unless the script answers at once.
struct Script {
    // Holds the arguments of one read together with the continuation that ends it, so a test can
    // pick a read by its index and resume or fail it in any order.
    struct Read {
        std::string method;
        Params params;
        Duration timeout;
        Instant startedAt;
        Continuation<Bytes> answer;
    };

    explicit Script(ManualClock& clock) : clock(clock) {}

    LastFmPassthrough::Get get() {
        // The lambda keeps a pointer to this script, so the script must outlive the passthrough
        // that holds the lambda.
        return [this](std::string method, Params params, Duration timeout) -> Task<Bytes> {
            // The copy in `reads` and this one stand for the same wait: resuming the recorded copy
            // lets the co_await below return.
            const Continuation<Bytes> answer;
            reads.push_back({method, params, timeout, clock.now(), answer});
            // The read is recorded before this choice, so reads answered at once are counted too.
            // The flag is looked at as a read begins; setting it later doesn't release one that
            // already waits.
            if (answersAtOnce)
                co_return replyOf(method, params);
            co_return co_await answer;
        };
    }

    LastFmPassthrough::FetchImage fetchImage() {
        return [this](WebURL url, Duration timeout) -> Task<LastFmImage> {
            images.push_back({url.text(), timeout});
            // The data is the URL's own text, so a response shows which image was fetched.
            co_return LastFmImage{.data = toBytes(url.text()), .mimeType = "image/png"};
        };
    }

    static Bytes replyOf(const std::string& method, const Params& params) {
        // For artist.getInfo with artist Cher this gives {"artist.getInfo":{"artist":"Cher",}}.
        // The comma after the last pair does no harm, as the tests compare the bytes and don't
        // parse them. Equal calls give equal bytes, since the map fixes the order of the names.
        std::string text = "{\"" + method + "\":{";
        for (const auto& [name, value] : params)
            text += "\"" + name + "\":\"" + value + "\",";
        return toBytes(text + "}}");
    }

    void answer(std::size_t read) {
        reads.at(read).answer.resume(replyOf(reads[read].method, reads[read].params));
    }

    ManualClock& clock;
    std::deque<Read> reads;
    std::vector<std::pair<std::string, Duration>> images;
    bool answersAtOnce = false;
    // Stands for the signed-in user; without a value nobody is signed in. The lambda in `make`
    // reads it when it runs, so a test can change it after the passthrough was made.
    std::optional<std::string> user;
};

struct Passthrough : ::testing::Test {
    std::shared_ptr<LastFmPassthrough> make(LastFmPassthroughLimits limits = {}) {
        return LastFmPassthrough::make(
            clock, limits, [this]() -> Task<std::optional<std::string>> { co_return script.user; },
            script.get(), script.fetchImage(), mainExecutor());
    }

    TaskHandle<Response> call(std::string id, std::string method, Params params = {}) {
        // The task holds its own shared pointer, so it stays with the passthrough it was started
        // on even if the test puts another in the fixture.
        return spawn(mainExecutor(), [passthrough = passthrough, id, method, params] {
            return passthrough->call({.requestId = id, .method = method, .params = params});
        });
    }

    // Awaits the response directly, which works because the script's image fetch never waits for
    // the test. A load queued for a slot would not finish here, as nothing advances the clock
    // meanwhile.
    Response image(std::string id, std::string url) {
        return await(passthrough->image({.requestId = id, .url = url}));
    }

    // Runs the main queue until nothing is pending. A call that waits for its answer or for the
    // clock has no work queued, so it doesn't hold this up.
    void settle() {
        // Every request has either reached the script or answered.
        ASSERT_TRUE(waitUntil([] { return !MainQueue::runPending(); }));
    }

    static void expectSuccess(const Response& response, const std::string& id, const Bytes& data) {
        EXPECT_EQ(response, Response::success(id, data)) << response.errorCode.value_or("");
    }

    // The order of these three members matters: the script binds to the clock, and `make` uses
    // both. They are destroyed in reverse, so the fixture lets go of the passthrough while the
    // script and the clock still exist.
    ManualClock clock;
    Script script{clock};
    std::shared_ptr<LastFmPassthrough> passthrough = make();
};

TEST_F(Passthrough, SixIdenticalCallsShareOneReadAndOneSlot) {
    std::vector<TaskHandle<Response>> calls;
    // The request ids differ and the calls still share, so an id plays no part in matching them;
    // each response carries the id of its own caller.
    for (int caller = 0; caller < 6; ++caller)
        calls.push_back(call("c" + std::to_string(caller), "artist.getInfo", {{"artist", "Cher"}}));
    settle();
    ASSERT_EQ(script.reads.size(), 1U);
    script.answer(0);
    const Bytes reply = Script::replyOf("artist.getInfo", {{"artist", "Cher"}});
    for (int caller = 0; caller < 6; ++caller)
        expectSuccess(await(calls[caller]), "c" + std::to_string(caller), reply);

    // Only one slot went: four more distinct calls still start in this second.
    for (int other = 0; other < 4; ++other)
        (void)call("d", "artist.getInfo", {{"artist", std::to_string(other)}});
    settle();
    // The clock hasn't moved, so if the six callers had used more than one slot, fewer than five
    // reads would have begun by now.
    EXPECT_EQ(script.reads.size(), 5U);
    for (std::size_t read = 1; read < 5; ++read)
        EXPECT_EQ(script.reads[read].startedAt, script.reads[0].startedAt);
}

TEST_F(Passthrough, AdmitsFiveCallsASecondAndGivesTheWaitersWhatIsLeftOfTheBudget) {
    script.answersAtOnce = true;
    const Instant start = clock.now();
    std::vector<TaskHandle<Response>> calls;
    // Each caller names another track. Equal calls would join one read and never fill the queue.
    for (int caller = 0; caller < 36; ++caller)
        calls.push_back(
            call(std::to_string(caller), "track.getSimilar", {{"track", std::to_string(caller)}}));
    settle();
    // The sixth and later wait; the 36th finds 30 waiting and is refused at once.
    ASSERT_EQ(script.reads.size(), 5U);
    const Response refused = await(calls[35]);
    EXPECT_EQ(refused, Response::failure("35", LastFmPassthroughError::rateLimited()));
    EXPECT_EQ(refused.errorCode, "rateLimited");
    EXPECT_EQ(refused.errorMessage, "Too many Last.fm requests are waiting. Try again shortly.");

    // Each step frees five slots, so the 30 waiting calls start over six seconds: 10 reads have
    // begun after the first step and 35 after the last.
    for (int second = 1; second <= 6; ++second) {
        clock.advance(1s);
        settle();
        ASSERT_EQ(script.reads.size(), 5U * (second + 1)) << second;
    }
    // Never more than five reads begin within any one second, and each gets 9 s less its wait, within
    // 1 s to 8 s.
    for (std::size_t read = 0; read < script.reads.size(); ++read) {
        const auto waited = script.reads[read].startedAt - start;
        EXPECT_EQ(waited, std::chrono::seconds(read / 5)) << read;
        // Read 12 begins after 2 s and gets 7 s; read 34 begins after 6 s and gets 3 s. The first
        // five would get 9 s and are cut to 8 s.
        EXPECT_EQ(script.reads[read].timeout, std::clamp<Duration>(9s - waited, 1s, 8s)) << read;
        // Comparing with the read five places earlier covers a window that starts at any instant,
        // not just on a whole second.
        if (read >= 5)
            EXPECT_GE(script.reads[read].startedAt - script.reads[read - 5].startedAt, 1s);
    }
    for (int caller = 0; caller < 35; ++caller)
        EXPECT_TRUE(await(calls[caller]).isSuccess()) << caller;
}

TEST_F(Passthrough, ARefusedReadLeavesNoEntryBehindForLaterCalls) {
    // Limit 1 and no queue: the second call's read is refused before it ever waits.
    passthrough = make({.requestsPerSecond = 1, .queueCapacity = 0});
    const auto first = call("a", "artist.getInfo", {{"artist", "A"}});
    settle();
    EXPECT_EQ(await(call("b", "artist.getInfo", {{"artist", "B"}})).errorCode, "rateLimited");
    script.answer(0);
    EXPECT_TRUE(await(first).isSuccess());
    // Call `a` took the only slot of this second. Without the step, `c` would be refused for want
    // of a slot, whatever had become of the entry of `b`.
    clock.advance(1s);
    script.answersAtOnce = true;
    // Had the refused read's entry outlived it, this call would have joined it and been refused again.
    expectSuccess(await(call("c", "artist.getInfo", {{"artist", "B"}})), "c",
                  Script::replyOf("artist.getInfo", {{"artist", "B"}}));
    EXPECT_EQ(script.reads.size(), 2U);
}

TEST_F(Passthrough, ACancelledFirstCallerEndsNeitherTheReadNorTheOthersWaitingForIt) {
    const auto first = call("first", "album.getInfo", {{"album", "Believe"}});
    settle();
    const auto second = call("second", "album.getInfo", {{"album", "Believe"}});
    settle();
    ASSERT_EQ(script.reads.size(), 1U);
    // Cancelling ends this caller's wait alone. The read isn't tied to the caller that started it,
    // so it runs on for the second one.
    first.cancel();
    settle();
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    // A caller that comes after the cancellation still joins the same read.
    const auto third = call("third", "album.getInfo", {{"album", "Believe"}});
    settle();
    ASSERT_EQ(script.reads.size(), 1U);
    script.answer(0);
    const Bytes reply = Script::replyOf("album.getInfo", {{"album", "Believe"}});
    expectSuccess(await(second), "second", reply);
    expectSuccess(await(third), "third", reply);
    // And the reply was kept.
    expectSuccess(await(call("fourth", "album.getInfo", {{"album", "Believe"}})), "fourth", reply);
    EXPECT_EQ(script.reads.size(), 1U);
}

TEST_F(Passthrough, AnswersFromItsCacheUntilEachReplysLifetimeEnds) {
    script.answersAtOnce = true;
    script.user = "rj";
    // Each row pairs a call with the time its reply is kept. The first three name no user, so they
    // depend on `rj` being signed in.
    const std::pair<LastFmCallRequest, Duration> calls[] = {
        {{.method = "user.getInfo"}, 10s},
        {{.method = "user.getRecentTracks", .params = {{"to", ""}}}, 10s},
        {{.method = "user.getRecentTracks", .params = {{"to", "1700000000"}}}, 60s},
        {{.method = "user.getTopArtists", .params = {{"user", "someone"}}}, 60s},
        {{.method = "tag.getTopTracks", .params = {{"tag", "disco"}}}, 60s},
    };
    for (const auto& [request, lifetime] : calls) {
        // A new passthrough gives each row an empty cache and unused slots.
        passthrough = make();
        const auto ask = [&] { return await(call("r", request.method, request.params)); };
        const Response fetched = ask();
        ASSERT_TRUE(fetched.isSuccess());
        clock.advance(lifetime - 1ms);
        EXPECT_EQ(ask(), fetched);
        // The script answers equal calls alike, so the responses would match even after a second
        // read. Only the count shows that the cache answered.
        EXPECT_EQ(script.reads.size(), 1U) << request.method;
        // This brings the reply's age to exactly its lifetime, at which it is no longer used.
        clock.advance(1ms);
        EXPECT_EQ(ask(), fetched);
        EXPECT_EQ(script.reads.size(), 2U) << request.method;
        script.reads.clear();
    }
    // A user-scoped call without "user" asks for the signed-in user, and keys its reply by that name.
    EXPECT_EQ(script.reads.empty(), true);
    passthrough = make();
    ASSERT_TRUE(await(call("r", "user.getTopTracks")).isSuccess());
    ASSERT_TRUE(await(call("r", "user.getTopTracks", {{"user", "rj"}})).isSuccess());
    ASSERT_EQ(script.reads.size(), 1U);
    EXPECT_EQ(script.reads[0].params, (Params{{"user", "rj"}}));
}

TEST_F(Passthrough, AnAcceptedScrobbleDropsAndStopsSharingOnlyWhatMovesWithIt) {
    script.answersAtOnce = true;
    ASSERT_TRUE(await(call("a", "user.getInfo", {{"user", "rj"}})).isSuccess());
    ASSERT_TRUE(await(call("b", "artist.getInfo", {{"artist", "Cher"}})).isSuccess());
    await(passthrough->scrobblesAccepted());
    ASSERT_TRUE(await(call("a", "user.getInfo", {{"user", "rj"}})).isSuccess());
    ASSERT_TRUE(await(call("b", "artist.getInfo", {{"artist", "Cher"}})).isSuccess());
    // Two reads came before the scrobble and one after it: the user's info was dropped and the
    // artist's was kept.
    EXPECT_EQ(script.reads.size(), 3U);

    // Recent tracks in flight across a scrobble: a new caller starts a second read; the first answers its
    // own callers without keeping its reply or ending the second read's sharing.
    script.answersAtOnce = false;
    // This clears only the script's record. The three slots used so far stay used, and the two
    // reads below take the last ones of this second, which is why the clock has to move before the
    // ABBA call.
    script.reads.clear();
    const Params recent{{"user", "rj"}};
    const auto old = call("old", "user.getRecentTracks", recent);
    settle();
    await(passthrough->scrobblesAccepted());
    const auto fresh = call("fresh", "user.getRecentTracks", recent);
    settle();
    ASSERT_EQ(script.reads.size(), 2U);
    // The older read ends first, while the newer one still runs. If its reply were kept, `joining`
    // would be answered with `stale`; if it removed the newer read's entry, `joining` could not
    // share that read.
    script.reads[0].answer.resume(toBytes("stale"));
    EXPECT_EQ(await(old), Response::success("old", toBytes("stale")));
    const auto joining = call("joining", "user.getRecentTracks", recent);
    settle();
    EXPECT_EQ(script.reads.size(), 2U);
    script.reads[1].answer.resume(toBytes("current"));
    EXPECT_EQ(await(fresh), Response::success("fresh", toBytes("current")));
    EXPECT_EQ(await(joining), Response::success("joining", toBytes("current")));
    EXPECT_EQ(await(call("later", "user.getRecentTracks", recent)),
              Response::success("later", toBytes("current")));
    EXPECT_EQ(script.reads.size(), 2U);

    // A read that does not move with scrobbles keeps its reply even when one came in while it ran.
    clock.advance(1s);
    const auto details = call("d", "artist.getInfo", {{"artist", "ABBA"}});
    settle();
    await(passthrough->scrobblesAccepted());
    // The two recent-tracks reads are 0 and 1 since the record was cleared, so this one is 2.
    script.answer(2);
    ASSERT_TRUE(await(details).isSuccess());
    EXPECT_TRUE(await(call("d", "artist.getInfo", {{"artist", "ABBA"}})).isSuccess());
    EXPECT_EQ(script.reads.size(), 3U);
}

TEST_F(Passthrough, CallsWhoseTextsAreNotUtf8AreKeptApart) {
    script.answersAtOnce = true;
    // Neither byte can occur in UTF-8. A key that put the same replacement character for both
    // would make the two calls share one read and one reply.
    const auto one = call("1", "artist.getInfo", {{"artist", "\xff"}});
    const auto other = call("2", "artist.getInfo", {{"artist", "\xfe"}});
    expectSuccess(await(one), "1", Script::replyOf("artist.getInfo", {{"artist", "\xff"}}));
    expectSuccess(await(other), "2", Script::replyOf("artist.getInfo", {{"artist", "\xfe"}}));
    EXPECT_EQ(script.reads.size(), 2U);
}

constexpr std::string_view apiKey = "0123456789abcdef0123456789abcdef";

/// No reply to a page ever carries data with an error, a URL or the key.
void expectPlainFailure(const Response& response, const std::string& code, const std::string& message) {
    EXPECT_EQ(response.errorCode, code);
    EXPECT_EQ(response.errorMessage, message);
    EXPECT_FALSE(response.data);
    EXPECT_FALSE(response.mimeType);
    // The message is searched although it was compared above, because an expected text may itself
    // come from an error's what(), as in two of the URLError rows.
    for (const std::string_view secret : {apiKey, std::string_view("api_key"), std::string_view("://")})
        EXPECT_EQ(response.errorMessage.value_or("").find(secret), std::string::npos) << code;
}

TEST_F(Passthrough, EveryFailureReachesThePageAsItsCodeAndFixedMessage) {
    const std::string leaky = "https://ws.audioscrobbler.com/2.0/?api_key=" + std::string(apiKey);
    // Errors of the passthrough's own type keep their message, and Last.fm's number is joined to
    // the code, as in lastFm:6. A cancelled read counts as a time-out in either form. Other URL
    // errors become `network` with their own text, while the runtime_error, whose text holds an
    // address and the key, is given a fixed sentence.
    const std::pair<std::exception_ptr, std::pair<std::string, std::string>> failures[] = {
        {std::make_exception_ptr(
             LastFmPassthroughError::lastFm(6, "The artist you supplied could not be found")),
         {"lastFm:6", "The artist you supplied could not be found"}},
        {std::make_exception_ptr(LastFmPassthroughError::lastFm(-29, "Rate Limit Exceeded")),
         {"lastFm:-29", "Rate Limit Exceeded"}},
        {std::make_exception_ptr(LastFmPassthroughError::network("Last.fm answered HTTP 503")),
         {"network", "Last.fm answered HTTP 503"}},
        {std::make_exception_ptr(LastFmPassthroughError::tooLarge()),
         {"tooLarge", "The response is larger than Lyrewave passes to widgets."}},
        {std::make_exception_ptr(LastFmPassthroughError::timeout()),
         {"timeout", "Last.fm didn't answer in time."}},
        {std::make_exception_ptr(CancellationError()), {"timeout", "Last.fm didn't answer in time."}},
        {std::make_exception_ptr(URLError(URLError::timedOut)),
         {"timeout", "Last.fm didn't answer in time."}},
        {std::make_exception_ptr(URLError(URLError::cancelled)),
         {"timeout", "Last.fm didn't answer in time."}},
        {std::make_exception_ptr(URLError(URLError::notConnectedToInternet)),
         {"network", URLError(URLError::notConnectedToInternet).what()}},
        {std::make_exception_ptr(URLError(URLError::cannotFindHost)),
         {"network", URLError(URLError::cannotFindHost).what()}},
        {std::make_exception_ptr(std::runtime_error("Couldn't connect to " + leaky)),
         {"network", "Last.fm couldn't be reached."}},
    };
    int id = 0;
    for (const auto& [error, expected] : failures) {
        ++id;
        // A tag of its own makes each row start a new read, which is then the last in the record.
        const auto pending = call(std::to_string(id), "tag.getInfo", {{"tag", std::to_string(id)}});
        settle();
        script.reads.back().answer.fail(error);
        const Response response = await(pending);
        EXPECT_EQ(response.requestId, std::to_string(id));
        expectPlainFailure(response, expected.first, expected.second);
        // The eleven rows need eleven slots; moving on a second after each keeps the next call
        // from having to wait.
        clock.advance(1s);
    }
    // Nothing failed was kept: the same call reads again.
    script.answersAtOnce = true;
    EXPECT_TRUE(await(call("again", "tag.getInfo", {{"tag", "1"}})).isSuccess());

    // These are refused for the method, then for want of a user, as the script has nobody signed
    // in and an empty `user` counts as none, then for the image's scheme.
    expectPlainFailure(await(call("m", "auth.getSession", {{"token", "t"}})), "methodNotAllowed",
                       "auth.getSession isn't a read-only Last.fm method. Lyrewave passes through get\u2026 "
                       "methods of user, library, album, artist, track, tag, chart and geo.");
    expectPlainFailure(await(call("u", "user.getTopArtists", {{"user", ""}})), "notSignedIn",
                       "This method needs a Last.fm user: pass `user`, or sign in to Last.fm in Lyrewave.");
    expectPlainFailure(image("i", "http://lastfm.freetls.fastly.net/i/a.png"), "urlNotAllowed",
                       "Only https images on Last.fm's image hosts can be loaded.");
    // The response is made straight from the error, so this checks its wording and not when it is
    // raised.
    expectPlainFailure(Response::failure("p", LastFmPassthroughError::permissionDenied()), "permissionDenied",
                       "This widget's manifest doesn't declare the `lastFm` permission.");
}

TEST_F(Passthrough, RefusesImagesOffItsHostsWithoutTakingASlotAndLoadsEachImageOnce) {
    // One slot and no queue would show a wasted slot: if a refused URL had taken it, the load of
    // `a` below would be refused too.
    passthrough = make({.imagesPerSecond = 1, .imageQueueCapacity = 0});
    const std::string url(imageURL);
    for (const std::string& refused : std::vector<std::string>{
             "http://lastfm.freetls.fastly.net/i/a.png", "https://lastfm.freetls.fastly.net:8443/i/a.png",
             "https://user@lastfm.freetls.fastly.net/i/a.png",
             "https://lastfm.freetls.fastly.net/" + std::string(2048, 'a'), "https://example.com/a.png",
             "not a url"})
        EXPECT_EQ(image("r", refused).errorCode, "urlNotAllowed") << refused;
    const Response loaded = image("a", url);
    EXPECT_EQ(loaded, Response::success("a", toBytes(url), "image/png"));
    // The cache answers this one; the only slot of this second is already used.
    EXPECT_EQ(image("b", url), Response::success("b", toBytes(url), "image/png"));
    ASSERT_EQ(script.images.size(), 1U);
    EXPECT_EQ(script.images[0].second, 8s);
    // The one slot of this second is gone; another image must wait, and there is no room to.
    expectPlainFailure(image("c", url + "?2"), "rateLimited",
                       "Too many Last.fm requests are waiting. Try again shortly.");
    // Another query makes another image, so `?2` isn't found in the cache and needs the slot that
    // this step frees.
    clock.advance(1s);
    EXPECT_TRUE(image("d", url + "?2").isSuccess());
}

} // namespace
} // namespace lyrewave::test
