#include "LyrewaveKit/ListenBrainz/ListenBrainzClient.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueueDrainer.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Http/URLError.h"
#include "tests/support/ListenBrainz/ListenBrainzStandIn.h"
#include "tests/support/OwnNetwork.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <atomic>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Kind = ListenBrainzFailure::Kind;
using AuthKind = ListenBrainzAuthError::Kind;

// The `.test` hosts are reserved names that public DNS does not serve, so they are reached through
// the `connectTo` map of the fixture's session. `clientID` keeps its default, which must not be
// empty for OAuth to count as available.
ListenBrainzConfiguration standInConfiguration() {
    ListenBrainzConfiguration configuration;
    configuration.apiBase = "https://api.listenbrainz.test/";
    configuration.authorizeURL = "https://metabrainz.test/oauth2/authorize";
    configuration.userInfoURL = "https://metabrainz.test/oauth2/userinfo";
    configuration.tokenFunctionURL = "https://maker.test/api/listenbrainz/token";
    configuration.revokeFunctionURL = "https://maker.test/api/listenbrainz/revoke";
    configuration.redirectURI = "https://maker.test/listenbrainz/callback";
    configuration.clientVersion = "1.2.3";
    configuration.isOAuthEnabled = true;
    return configuration;
}

// The time is taken from the real clock in whole seconds, not from the fixture's `now`: 5 minutes
// ago is 300 seconds before the call. Giving each listen of a batch its own `minutesAgo` keeps
// their times distinct.
ListenBrainzListen heard(std::string title, std::int64_t minutesAgo) {
    return {.track = {.title = std::move(title),
                      .artist = "Kora Quartet",
                      .album = "Evenings",
                      .duration = 201.5,
                      .player = PlayerType::spotify},
            .listenedAt = Date::since1970(static_cast<double>(std::time(nullptr) - minutesAgo * 60))};
}

/// Follows the sign-in's https redirects as a browser would, and hands back the first that leaves https.
WebAuthenticationClient scriptedBrowser(std::shared_ptr<const HttpSession> session) {
    return {.authenticate = [session](std::string url, std::string scheme) -> Task<std::string> {
        for (int hop = 0; hop < 5; ++hop) {
            auto request = HttpRequest(*WebURL::parse(url));
            std::string left;
            // `left` is captured by reference. It lives in the coroutine's frame across the
            // `co_await` below, and being declared inside the loop it starts each round empty.
            request.allowsRedirect = [&left, scheme](const WebURL& target) {
                if (target.scheme() == "https")
                    return true;
                // The address that leaves https is the result of the sign-in. It is noted before
                // the redirect is refused, and it is never requested itself.
                left = target.text();
                return false;
            };
            const HttpResponse response = co_await session->send(std::move(request));
            // Tested before the status, because a response that ends in a refused redirect need
            // not be a 200 and would otherwise turn a finished sign-in into an error.
            if (!left.empty())
                co_return left;
            // A 200 that did not lead out of https makes the loop ask for the same address again.
            // Any other status, or five such rounds, ends in an error.
            if (response.head.status != 200)
                throw WebAuthenticationError(WebAuthenticationError::presentationContextInvalid);
        }
        throw WebAuthenticationError(WebAuthenticationError::presentationContextInvalid);
    }};
}

class ListenBrainzAccountTest : public testing::Test {
protected:
    const TestAuthority authority;
    ListenBrainzStandIn standIn{authority};
    std::shared_ptr<const HttpSession> session = std::make_shared<const HttpSession>(
        HttpSession::Settings{.caFile = authority.certificateFile(), .connectTo = standIn.connectTo()});
    ListenBrainzCredentialStore store = ListenBrainzCredentialStore::inMemory();
    // The account's clock. No test moves it, so expiry is judged against one constant time; it is
    // atomic so that the account may read it from another thread.
    std::atomic<double> now = static_cast<double>(std::time(nullptr));
    NotificationCenter center{mainExecutor()};
    int posts = 0;
    const Subscription observing =
        center.observe(std::string(listenBrainzConnectionDidChange), [this] { ++posts; });

    // Each call builds a new account over the same store, session and notification center, so a
    // second account carries on from the credentials the first one saved. The clock captures
    // `this`, so an account must not read the time after the fixture is gone.
    std::shared_ptr<ListenBrainzAccount> makeAccount() {
        return std::make_shared<ListenBrainzAccount>(
            standInConfiguration(), store, ListenBrainzTransport::session(session), scriptedBrowser(session),
            [this] { return Date::since1970(now.load()); }, SystemRandom::bytes, center);
    }

    /// Stored OAuth tokens that ListenBrainz knows, expiring in `seconds`.
    void seedTokens(double seconds, std::string access = "seed-access",
                    std::string refresh = "seed-refresh") {
        standIn.issueTokens("rosa", access, refresh);
        store.save({.authorization = ListenBrainzOAuthTokens{access, refresh, Date::since1970(now + seconds)},
                    .username = "rosa",
                    .needsSignIn = false});
    }

    static Kind failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (...) {
            return ListenBrainzFailure::of(std::current_exception()).kind();
        }
        // A call that returns normally also gives `unknown`, so a test that expects any other kind
        // fails when nothing was thrown.
        return Kind::unknown;
    }
};

TEST_F(ListenBrainzAccountTest, SignsInWithTheTrimmedUserTokenAndRefusesOnesTheServiceDoesNotKnow) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-123", "rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());

    EXPECT_EQ(failureOf([&] { (void)await(client.signInWithUserToken(" \n\t ")); }), Kind::invalidUserToken);
    // The blank token above is trimmed to nothing and refused locally. This one has to be asked
    // about, which makes it the single request counted below.
    EXPECT_EQ(failureOf([&] { (void)await(client.signInWithUserToken("unknown")); }), Kind::invalidUserToken);
    EXPECT_TRUE(standIn.apiRequests().size() == 1) << "a blank token is never sent";
    EXPECT_EQ(posts, 0);

    EXPECT_EQ(await(client.signInWithUserToken("  tok-123\n")), ListenBrainzConnection::connected("rosa"));
    // The spaces and the line break are gone from both the header and the stored token, so
    // trimming comes before either use.
    EXPECT_EQ(standIn.apiRequests().back().header("Authorization"), "Token tok-123");
    EXPECT_EQ(store.load()->authorization, ListenBrainzAuthorization::userToken("tok-123"));
    EXPECT_TRUE(waitUntil([&] { return posts == 1; }));
    EXPECT_EQ(await(client.connection()), ListenBrainzConnection::connected("rosa"));
}

TEST_F(ListenBrainzAccountTest, SubmissionsArriveInTheFormsTheServiceTakes) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-123", "rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    (void)await(client.signInWithUserToken("tok-123"));

    await(client.submitPlayingNow(heard("Now", 0).track));
    await(client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)}));
    await(client.submitListens(ListenBrainzSubmissionType::import_,
                               {heard("A", 30), heard("B", 25), heard("C", 20)}));
    EXPECT_EQ(failureOf([&] {
                  await(client.submitListens(ListenBrainzSubmissionType::playingNow, {heard("x", 1)}));
              }),
              Kind::rejected);

    const auto submissions = standIn.submissions();
    ASSERT_EQ(submissions.size(), 3u);
    EXPECT_EQ(submissions[0].listenType, "playing_now");
    EXPECT_EQ(submissions[1].listenType, "single");
    EXPECT_EQ(submissions[2].listenType, "import");
    EXPECT_EQ(submissions[2].listens, 3u);
    EXPECT_EQ(standIn.refusedSubmissions(), 0);
    for (const auto& submission : submissions)
        EXPECT_EQ(submission.authorization, "Token tok-123");
}

TEST_F(ListenBrainzAccountTest, AUserTokenRefusedWithA401IsMarkedLostOnceAndNotSentAgain) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-123", "rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    (void)await(client.signInWithUserToken("tok-123"));
    // Lets the sign-in's own announcement arrive first, so that the step from 1 to 2 further down
    // belongs to the lost sign-in alone.
    ASSERT_TRUE(waitUntil([&] { return posts == 1; }));
    standIn.forgetToken("tok-123");

    EXPECT_EQ(failureOf([&] {
                  await(client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)}));
              }),
              Kind::signInLost);
    // Taken after the 401, so an equal count later shows that the second submission failed without
    // asking the service.
    const std::size_t sent = standIn.apiRequests().size();
    EXPECT_EQ(failureOf([&] {
                  await(client.submitListens(ListenBrainzSubmissionType::single, {heard("Two", 4)}));
              }),
              Kind::signInLost);
    EXPECT_EQ(standIn.apiRequests().size(), sent) << "a lost sign-in sends nothing";
    // The credentials are marked and not deleted, which is how the connection can still name the
    // user who has to sign in again.
    EXPECT_TRUE(store.load()->needsSignIn);
    EXPECT_EQ(await(client.connection()), ListenBrainzConnection::needsSignIn("rosa"));
    EXPECT_TRUE(waitUntil([&] { return posts == 2; }));
    // `waitUntil` stops as soon as the count reaches 2. Running what is still queued gives a
    // wrongly repeated announcement the chance to show up as a 3.
    MainQueue::drain();
    EXPECT_EQ(posts, 2);
}

TEST_F(ListenBrainzAccountTest, TheDrainerSendsLargeQueuesInBatchesWaitsOutLimitsAndDropsABadListen) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-123", "rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    (void)await(client.signInWithUserToken("tok-123"));

    const Path file = scratchFolder() / "pending_listens.json";
    auto queue = std::make_shared<ListenBrainzQueue>(file);
    // The queue is filled oldest first, one minute apart: number 0 was heard 2400 minutes ago and
    // number 2399 one minute ago.
    for (int number = 0; number < 2400; ++number)
        queue->enqueue(heard("listen " + std::to_string(number), 2400 - number));
    // Taken by our trimming, stripped to nothing by the service's.
    queue->enqueue(heard("\x1C", 0));
    // Leads to one wait of 7 seconds in the first pass, after which the drainer goes on with the
    // queue instead of giving up.
    standIn.limitRate(1, 7);

    std::vector<Duration> sleeps;
    // The drainer gets its surroundings as callables, so a pass can run against the real client
    // while the sleep merely records its length. The 7-second wait therefore costs the test no
    // time.
    const auto pass = [&] {
        return await(ListenBrainzQueueDrainer::drain(
            queue,
            [&](std::vector<ListenBrainzListen> listens) {
                return client.submitListens(ListenBrainzSubmissionType::import_, std::move(listens));
            },
            [&]() -> Task<bool> { co_return (co_await client.connection()).isConnected(); },
            [&](Duration wait) -> Task<> {
                sleeps.push_back(wait);
                co_return;
            },
            [](std::vector<PendingListen>) -> Task<> { co_return; }));
    };
    const ListenBrainzDrainResult first = pass();
    EXPECT_EQ(first.submitted, 2400);
    EXPECT_THAT(sleeps, ElementsAre(Duration(7s)));
    // With 2401 listens queued, two full batches of 1000 leave 401, the bad listen among them.
    // That rest has to be broken up before its 400 good listens get through, so only the first two
    // sizes are fixed and the number of later submissions is left open.
    std::vector<std::size_t> sizes;
    for (const auto& submission : standIn.submissions())
        sizes.push_back(submission.listens);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 1000u);
    EXPECT_EQ(sizes[1], 1000u);
    // The bad listen is still queued after the first pass: one refusal is not enough to drop it.
    EXPECT_EQ(queue->count(), 1);

    // Summed over all passes, since the pass that drops the listen is not fixed. A total of 1
    // shows that it was dropped once and that no good listen went with it.
    std::int64_t dropped = first.dropped;
    // A rejection counts once the service has taken something else in the same pass.
    for (int again = 0; again < ListenBrainzQueue::maxAttempts && queue->count() > 0; ++again) {
        // Gives each pass a listen the service accepts, so that the refusal of the bad one counts
        // towards its limit.
        queue->enqueue(heard("good " + std::to_string(again), 0));
        dropped += pass().dropped;
    }
    EXPECT_EQ(queue->count(), 0);
    EXPECT_EQ(dropped, 1);

    for (int number = 0; number < 30; ++number)
        queue->enqueue(heard("later " + std::to_string(number), 30 - number));
    await(queue->flush());
    standIn.stopListenBrainz();
    const ListenBrainzDrainResult offline = pass();
    ASSERT_TRUE(offline.stoppedBy);
    EXPECT_EQ(offline.stoppedBy->kind(), Kind::offline);
    // Waits until the queue's state is on disk. The second queue below reads the same file, and
    // its 30 listens show that a pass stopped by being offline removes nothing.
    await(queue->flush());
    ListenBrainzQueue reread(file);
    reread.loadFromDisk();
    EXPECT_EQ(reread.count(), 30);
}

TEST_F(ListenBrainzAccountTest, TwoSubmissionsNearExpiryShareOneRefreshAndTheRefreshesChain) {
    if (!inOwnNetwork())
        return;
    // 30 seconds before expiry the token is still valid, but already close enough for the account
    // to refresh it before submitting.
    seedTokens(30);
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    // Tokens that expire at once are refreshed before every use, each with the refresh token of the last.
    standIn.setTokenLifetime(0);
    // Holding the answer keeps the first refresh under way while the second submission starts.
    // Without it the first could finish early and the two would never overlap.
    standIn.holdTokenRequests();
    const auto first = spawn(mainExecutor(), [&] {
        return client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)});
    });
    const auto second = spawn(mainExecutor(), [&] {
        return client.submitListens(ListenBrainzSubmissionType::single, {heard("Two", 4)});
    });
    ASSERT_TRUE(waitUntil([&] { return !standIn.tokenRequests().empty(); }));
    // Lets the second submission run up to its own wait before the answer is released, so that
    // both depend on the same refresh.
    MainQueue::drain();
    standIn.releaseTokenRequests();
    await(first);
    await(second);
    ASSERT_EQ(standIn.tokenRequests().size(), 1u);
    EXPECT_THAT(standIn.tokenRequests()[0].body, testing::HasSubstr(R"("refresh_token":"seed-refresh")"));
    const auto submissions = standIn.submissions();
    ASSERT_EQ(submissions.size(), 2u);
    // Both submissions use the shared result although its lifetime is 0: a waiter takes the token
    // it waited for and does not start another refresh.
    EXPECT_EQ(submissions[0].authorization, "Bearer access-1");
    EXPECT_EQ(submissions[1].authorization, "Bearer access-1");
    // The new refresh token must be saved along with the access token, because the next refresh
    // has to present it.
    EXPECT_EQ(store.load()->authorization.oauth()->refreshToken, "refresh-1");

    for (int round = 0; round < 3; ++round)
        await(client.submitListens(ListenBrainzSubmissionType::single, {heard("Round", 3 - round)}));
    // One shared refresh and three rounds make four requests. The first sent seed-refresh and got
    // access-1 with refresh-1; the rounds then send refresh-1, refresh-2 and refresh-3, and the
    // last submission carries access-4.
    const auto requests = standIn.tokenRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_THAT(requests[1].body, testing::HasSubstr(R"("refresh_token":"refresh-1")"));
    EXPECT_THAT(requests[3].body, testing::HasSubstr(R"("refresh_token":"refresh-3")"));
    EXPECT_EQ(standIn.submissions().back().authorization, "Bearer access-4");
    EXPECT_EQ(posts, 0) << "new tokens change no connection";
}

TEST_F(ListenBrainzAccountTest, SigningOutDuringARefreshRevokesOnceAndDropsTheNewTokens) {
    if (!inOwnNetwork())
        return;
    seedTokens(10);
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    standIn.holdTokenRequests();
    const auto submitting = spawn(mainExecutor(), [&] {
        return client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)});
    });
    ASSERT_TRUE(waitUntil([&] { return !standIn.tokenRequests().empty(); }));
    // Sign-out finishes while the token answer is still held, so it does not wait for the refresh.
    // It revokes the refresh token that is stored at that moment.
    await(client.signOut());
    standIn.releaseTokenRequests();
    // The answer arrives after the sign-out. Its tokens must be neither saved nor used: the
    // waiting submission fails, the store stays empty and no listen is sent.
    EXPECT_EQ(failureOf([&] { await(submitting); }), Kind::signInLost);
    EXPECT_THAT(standIn.revokedTokens(), ElementsAre("seed-refresh"));
    EXPECT_FALSE(store.load());
    EXPECT_EQ(await(client.connection()), ListenBrainzConnection::signedOut());
    EXPECT_TRUE(standIn.submissions().empty());
    EXPECT_TRUE(waitUntil([&] { return posts == 1; }));
}

TEST_F(ListenBrainzAccountTest, ACallKeepsTheAccountWhileItWaitsForARefresh) {
    if (!inOwnNetwork())
        return;
    seedTokens(10);
    // Tokens that expire at once: every submission waits for a refresh first.
    standIn.setTokenLifetime(0);
    for (int round = 1; round <= 200; ++round) {
        // A new account each round reads the tokens that the round before saved, so the refreshes
        // form one chain through all 200 accounts.
        auto account = makeAccount();
        standIn.holdTokenRequests();
        // The task is created here and moved into the lambda, which holds no reference to the
        // account. Once `account` is reset, nothing but the task itself can keep the account
        // alive.
        const auto submitting =
            spawn(mainExecutor(),
                  [call = account->submit(ListenBrainzSubmissionType::single,
                                          {heard("Round", 5)})]() mutable { return std::move(call); });
        ASSERT_TRUE(
            waitUntil([&] { return standIn.tokenRequests().size() == static_cast<std::size_t>(round); }));
        account.reset();
        standIn.releaseTokenRequests();
        // Under AddressSanitizer, a call that did not hold the account would finish in a freed one.
        await(submitting);
        ASSERT_EQ(standIn.submissions().size(), static_cast<std::size_t>(round));
    }
    // Round n submits with access-n, so the last of 200 rounds carries access-200.
    EXPECT_EQ(standIn.submissions().back().authorization, "Bearer access-200");
}

TEST_F(ListenBrainzAccountTest, ARefusedGrantLosesTheSignInAndLimitsAndTroubleComeBackClassified) {
    if (!inOwnNetwork())
        return;
    seedTokens(10);
    standIn.setUserResources("rosa", R"({"payload":{"listens":[]}})", R"({"payload":{"listens":[]}})", 7);
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    const auto submitOnce = [&] {
        await(client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)}));
    };

    // The two answers are used up in order, one for each call of `submitOnce`. A call that retried
    // its refresh by itself would consume both and break the expectations below.
    standIn.scriptTokenAnswers({{.status = 429, .headers = {{"Retry-After", "30"}}, .body = "slow down"},
                                {.status = 500, .headers = {}, .body = "{}"}});
    // Written out instead of using `failureOf`, which returns the kind alone: the 30 seconds from
    // Retry-After have to be compared too.
    try {
        submitOnce();
        ADD_FAILURE() << "a refused refresh sent the listen";
    } catch (...) {
        EXPECT_EQ(ListenBrainzFailure::of(std::current_exception()),
                  ListenBrainzFailure(Kind::rateLimited, 30s));
    }
    EXPECT_EQ(failureOf(submitOnce), Kind::serviceTrouble);
    EXPECT_TRUE(logged("ListenBrainz token refresh refused: 429 -"));
    // Neither the 429 nor the 500 says anything about the grant itself, so the sign-in stays
    // intact and a later call may refresh again.
    EXPECT_FALSE(store.load()->needsSignIn);

    // From here the service refuses the grant itself, and unlike the two failures above that marks
    // the sign-in as lost.
    standIn.forgetToken("seed-refresh");
    EXPECT_EQ(failureOf(submitOnce), Kind::signInLost);
    EXPECT_TRUE(store.load()->needsSignIn);
    const std::size_t asked = standIn.tokenRequests().size();
    EXPECT_EQ(failureOf(submitOnce), Kind::signInLost);
    // Once the mark is set, a submission fails without another token request.
    EXPECT_EQ(standIn.tokenRequests().size(), asked);
    EXPECT_TRUE(standIn.submissions().empty());
    EXPECT_EQ(await(client.connection()), ListenBrainzConnection::needsSignIn("rosa"));
    EXPECT_EQ(await(client.listenCount()), 7) << "reads go on after a lost sign-in";
}

TEST_F(ListenBrainzAccountTest, SignsInThroughMetaBrainzWithPKCEAndRevokesWhenThereIsNoListenBrainzSide) {
    if (!inOwnNetwork())
        return;
    standIn.addOAuthUser("rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    EXPECT_TRUE(client.isOAuthAvailable());
    EXPECT_EQ(await(client.signInWithMetaBrainz()), ListenBrainzConnection::connected("rosa"));
    // Copies the tokens out in the same statement, because the loaded credentials are a temporary
    // that ends with it.
    const auto tokens = *store.load()->authorization.oauth();
    EXPECT_EQ(tokens.accessToken, "access-1");
    EXPECT_NEAR(tokens.expiresAt.secondsSince1970, now + 3600, 1);
    EXPECT_TRUE(standIn.revokedTokens().empty());

    await(client.signOut());
    // Sign-out revokes the refresh token, not the access token.
    EXPECT_THAT(standIn.revokedTokens(), ElementsAre("refresh-1"));
    // One announcement for the sign-in and one for the sign-out.
    EXPECT_TRUE(waitUntil([&] { return posts == 2; }));
}

TEST_F(ListenBrainzAccountTest, AMetaBrainzUserWithoutListenBrainzIsRefusedAndTheirTokenRevoked) {
    if (!inOwnNetwork())
        return;
    standIn.addOAuthUser("nobody-here", false);
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    EXPECT_EQ(failureOf([&] { (void)await(client.signInWithMetaBrainz()); }), Kind::noListenBrainzAccount);
    // MetaBrainz has already issued tokens by the time the missing ListenBrainz account is
    // noticed. They are never stored, so no later sign-out could revoke them; it has to happen
    // here.
    EXPECT_THAT(standIn.revokedTokens(), ElementsAre("refresh-1"));
    EXPECT_FALSE(store.load());
    EXPECT_EQ(posts, 0);
}

TEST_F(ListenBrainzAccountTest, RecentListensComeWithMendedLinksAndTheListenCount) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-123", "rosa");
    standIn.setUserResources("rosa",
                             R"({"payload":{"count":3,"listens":[
            {"listened_at":1700000300,"recording_msid":"m3","track_metadata":{"artist_name":"A","track_name":"Three",
             "mbid_mapping":{"recording_mbid":"../x?y","caa_id":42,"caa_release_mbid":".."}}},
            {"listened_at":1700000200,"track_metadata":{"artist_name":"A","track_name":"Two",
             "mbid_mapping":{"recording_mbid":"rec-2","caa_id":7,"caa_release_mbid":"rel/2"}}},
            {"listened_at":1700000100,"track_metadata":{"artist_name":"A","track_name":"One"}}]}})",
                             R"({"payload":{"count":2,"listens":[
            {"playing_now":true,"track_metadata":{"artist_name":"A","track_name":"Now"}},
            {"playing_now":true,"track_metadata":{"artist_name":"B","track_name":"Other"}}]}})",
                             42);
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    EXPECT_EQ(failureOf([&] { (void)await(client.recentListens(5)); }), Kind::signInLost) << "not signed in";
    (void)await(client.signInWithUserToken("tok-123"));

    const auto listens = await(client.recentListens(2));
    // Asking for 2 gives 3 entries: the limit covers past listens, and a playing-now entry is put
    // in front. Of the two playing-now entries on offer, only the first is taken.
    ASSERT_EQ(listens.size(), 3u);
    // The id joins artist and track with the control character 0x1F. The hex escape ends there
    // because "N" is not a hex digit; a track name starting with A to F would be swallowed into
    // it.
    EXPECT_EQ(listens[0].id, "playing-now:A\x1FNow");
    EXPECT_TRUE(listens[0].isPlayingNow);
    EXPECT_EQ(listens[1].recordingMBID, "../x?y");
    // The identifier becomes one path segment: its slash and question mark are escaped, so
    // "../x?y" can neither climb the path nor start a query.
    EXPECT_EQ(listens[1].pageURL("rosa"), "https://musicbrainz.org/recording/..%2Fx%3Fy");
    // A release identifier of ".." yields no cover address at all, while "rel/2" below is escaped
    // and used with image number 7.
    EXPECT_EQ(listens[1].coverArtURL, std::nullopt);
    EXPECT_EQ(listens[2].pageURL("rosa"), "https://musicbrainz.org/recording/rec-2");
    EXPECT_EQ(listens[2].coverArtURL, "https://coverartarchive.org/release/rel%2F2/7-250.jpg");
    EXPECT_EQ(await(client.listenCount()), 42);
    // With a limit of 0 the playing-now entry is still returned.
    EXPECT_EQ(await(client.recentListens(0)).size(), 1u);
    EXPECT_EQ(failureOf([&] { (void)await(client.recentListens(-1)); }), Kind::unknown);
}

TEST_F(ListenBrainzAccountTest, NoTokenReachesTheLog) {
    if (!inOwnNetwork())
        return;
    standIn.addUserToken("tok-secret-9", "rosa");
    seedTokens(5, "access-secret", "refresh-secret");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    // The seeded token is 5 seconds from expiry, so the submission has to refresh first and meets
    // this refusal, taking the account through a path that logs while it holds tokens.
    standIn.scriptTokenAnswers({{.status = 429, .headers = {}, .body = R"({"error":"slow"})"}});
    EXPECT_EQ(failureOf([&] {
                  await(client.submitListens(ListenBrainzSubmissionType::single, {heard("One", 5)}));
              }),
              Kind::rateLimited);
    standIn.stopListenBrainz();
    await(client.signOut());
    EXPECT_EQ(failureOf([&] { (void)await(client.signInWithUserToken("tok-secret-9")); }), Kind::offline);
    // Without any lines the loop below would pass without having checked anything.
    ASSERT_FALSE(logLines().empty());
    for (const std::string& line : logLines())
        for (const std::string_view token : {"tok-secret-9", "access-secret", "refresh-secret", "access-1"})
            EXPECT_FALSE(line.contains(token)) << line;
}

} // namespace
} // namespace lyrewave::test
