/*
 * Runs whole passes of `ListenBrainzQueueDrainer::drain` over a real queue, with `Service` in
 * place of the network, the connectivity check and the clock. `Service` supplies the callbacks
 * that the drainer calls, answers each request from a script or by the titles in it, and records
 * what it was asked. Waits run on a manual clock that `Service::drain` moves forward, so no test
 * sleeps for the seconds it checks. The tests then compare the result of the pass with the
 * requests, the waits and what is left in the queue.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueueDrainer.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using namespace std::chrono_literals;
using Kind = ListenBrainzFailure::Kind;

// The number is in seconds after the earliest time that may be submitted, so it must not be
// negative; a larger one makes a newer listen.
ListenBrainzListen listen(std::string title, std::int64_t number) {
    return {.track = {.title = std::move(title), .artist = "Artist"},
            .listenedAt = ListenBrainzSubmission::minimumListenedAt + static_cast<double>(number)};
}

/// A ListenBrainz that refuses any request holding a listen whose title begins with "bad", and otherwise
/// answers as `answer` says, request by request.
class Service {
public:
    /// What the next requests meet, before the content rule: nothing means that they pass to it.
    std::vector<std::exception_ptr> answers;
    // The titles of each request in the order sent, refused requests included.
    std::vector<std::vector<std::string>> requests;
    // Each wait the drainer asked for, including one that then fails.
    std::vector<Duration> sleeps;
    // The titles of each batch that the drainer reported as accepted.
    std::vector<std::vector<std::string>> accepted;
    int connectivityChecks = 0;
    // How many connectivity checks answer yes before the rest answer no; 0 means offline from the
    // start.
    int connectedChecks = std::numeric_limits<int>::max();
    // Makes a wait throw `CancellationError`, as a cancelled task would.
    bool sleepFails = false;
    ManualClock clock;

    // Runs one pass to its end and returns its result. The pass runs as a task of its own, while
    // this method watches it and moves the clock whenever it sleeps.
    ListenBrainzDrainResult drain(std::shared_ptr<ListenBrainzQueue> queue) {
        const auto task = spawn(mainExecutor(), [this, queue] {
            return ListenBrainzQueueDrainer::drain(
                queue,
                [this](std::vector<ListenBrainzListen> listens) -> Task<> {
                    // Noted before any answer is looked at, so that `requests` also shows those
                    // that failed.
                    std::vector<std::string> titles;
                    for (const ListenBrainzListen& heard : listens)
                        titles.push_back(heard.track.title);
                    requests.push_back(titles);
                    if (!answers.empty()) {
                        // One answer is used up for each request, oldest first, and removed before
                        // it is thrown, so that the next request meets the next one. A null entry
                        // uses up its turn and lets the request go on to the content rule.
                        const std::exception_ptr error = answers.front();
                        answers.erase(answers.begin());
                        if (error)
                            std::rethrow_exception(error);
                    }
                    // One bad title refuses the whole request, and the 400 does not say which
                    // listen was at fault. The drainer has to find that out by splitting the
                    // batch.
                    for (const std::string& title : titles)
                        if (title.starts_with("bad"))
                            throw ListenBrainzHTTPError(400, std::nullopt, std::nullopt);
                    co_return;
                },
                [this]() -> Task<bool> { co_return ++connectivityChecks <= connectedChecks; },
                [this](Duration wait) -> Task<> {
                    // The wait must be recorded before the clock is asked to sleep: the loop below
                    // looks it up here as soon as it sees a sleeper.
                    sleeps.push_back(wait);
                    if (sleepFails)
                        throw CancellationError();
                    co_await clock.sleep(wait);
                },
                [this](std::vector<PendingListen> entries) -> Task<> {
                    std::vector<std::string> titles;
                    for (const PendingListen& entry : entries)
                        titles.push_back(entry.listen.track.title);
                    accepted.push_back(titles);
                    co_return;
                });
        });
        // Time moves only as far as each wait asks.
        for (std::size_t waitedOut = 0; !task.isFinished();) {
            // Waits until the pass has ended or sleeps on the clock. If neither happens the test
            // fails with an exception instead of hanging.
            if (!waitUntil([&] { return task.isFinished() || clock.sleeperCount() > 0; }))
                throw std::runtime_error("the pass neither ended nor waited");
            // The n-th sleeper is woken by advancing exactly the n-th recorded wait, so the clock
            // ends at the sum of the waits.
            if (clock.sleeperCount() > 0)
                clock.advance(sleeps.at(waitedOut++));
        }
        // The queue's writes end before the test folder goes.
        await(queue->flush());
        return await(task);
    }
};

// The titles are queued in the order given, one second apart, so the first is the oldest. Nothing
// is loaded from disk; the queue starts with just these listens.
std::shared_ptr<ListenBrainzQueue> queueOf(const std::vector<std::string>& titles) {
    auto queue = std::make_shared<ListenBrainzQueue>(scratchFolder() / "pending_listens.json");
    for (std::int64_t number = 0; const std::string& title : titles)
        queue->enqueue(listen(title, number++));
    return queue;
}

std::vector<std::string> named(std::string_view prefix, int count) {
    std::vector<std::string> titles;
    for (int index = 0; index < count; ++index)
        titles.push_back(std::string(prefix) + std::to_string(index));
    return titles;
}

// Keyed by title, so the titles in a test must differ. Listens that were sent or dropped are
// missing from the map, which makes comparing it a check of what remains as well.
std::map<std::string, std::int64_t> failureCounts(const ListenBrainzQueue& queue) {
    std::map<std::string, std::int64_t> counts;
    for (const PendingListen& entry : queue.peek(queue.count()))
        counts[entry.listen.track.title] = entry.failureCount;
    return counts;
}

// Throws the failure itself rather than an HTTP error, so the wait reaches the drainer without any
// header being read.
std::exception_ptr rateLimited(std::optional<std::chrono::seconds> wait = std::nullopt) {
    return std::make_exception_ptr(ListenBrainzFailure(Kind::rateLimited, wait));
}

TEST(ListenBrainzQueueDrainer, AnEmptyQueueAsksOnceAndSendsNothing) {
    Service service;
    // The connectivity check comes before the look at the queue, so even an empty queue costs one.
    EXPECT_EQ(service.drain(queueOf({})), ListenBrainzDrainResult{});
    EXPECT_EQ(service.connectivityChecks, 1);
    EXPECT_TRUE(service.requests.empty());

    Service offline;
    // Being offline at the first check is no failure: the pass ends with an empty result and
    // without `stoppedBy`, although a listen is waiting.
    offline.connectedChecks = 0;
    EXPECT_EQ(offline.drain(queueOf({"a"})), ListenBrainzDrainResult{});
    EXPECT_TRUE(offline.requests.empty());
}

TEST(ListenBrainzQueueDrainer, SendsTheQueueOldestFirstInBatchesOfAThousand) {
    Service service;
    const auto queue = queueOf(named("listen ", 2500));
    // 2500 listens go as 1000, 1000 and 500. That takes four connectivity checks: one before each
    // batch and one more before the queue is found empty.
    EXPECT_EQ(service.drain(queue), (ListenBrainzDrainResult{.submitted = 2500}));
    ASSERT_EQ(service.requests.size(), 3U);
    EXPECT_EQ(service.requests[0].size(), 1000U);
    EXPECT_EQ(service.requests[1].front(), "listen 1000");
    EXPECT_EQ(service.requests[2].size(), 500U);
    EXPECT_EQ(service.accepted, service.requests);
    EXPECT_EQ(service.connectivityChecks, 4);
    EXPECT_EQ(queue->count(), 0);
}

TEST(ListenBrainzQueueDrainer, WaitsOutThreeRateLimitsAPassAndStopsAtTheFourth) {
    Service service;
    // The first three answers are waited out and the fourth ends the pass, with both listens still
    // queued.
    service.answers = {rateLimited(), rateLimited(), rateLimited(), rateLimited()};
    const auto queue = queueOf({"a", "b"});
    const Instant start = service.clock.now();
    EXPECT_EQ(service.drain(queue),
              (ListenBrainzDrainResult{.stoppedBy = ListenBrainzFailure(Kind::rateLimited)}));
    // A rate limit that names no wait is given 10 seconds, so the clock moves by 30 in all.
    EXPECT_EQ(service.sleeps, (std::vector<Duration>{10s, 10s, 10s}));
    EXPECT_EQ(service.clock.now() - start, 30s);
    EXPECT_EQ(queue->count(), 2);

    Service named;
    // A named wait is cut to at most 60 seconds: 120 becomes 60, 30 stays, and the largest
    // possible value becomes 60 as well. After three waits the fourth request is accepted, so the
    // pass still succeeds.
    named.answers = {rateLimited(120s), rateLimited(30s), rateLimited(std::chrono::seconds::max())};
    EXPECT_EQ(named.drain(queueOf({"a"})), (ListenBrainzDrainResult{.submitted = 1}));
    EXPECT_EQ(named.sleeps, (std::vector<Duration>{60s, 30s, 60s}));
}

TEST(ListenBrainzQueueDrainer, AFailingSleepEndsThePassAsCancelledWithTheListensKept) {
    Service service;
    service.answers = {rateLimited()};
    service.sleepFails = true;
    const auto queue = queueOf({"a"});
    // The pass reports the failure of the sleep, not the rate limit that led to it.
    EXPECT_EQ(service.drain(queue),
              (ListenBrainzDrainResult{.stoppedBy = ListenBrainzFailure(Kind::cancelled)}));
    EXPECT_EQ(queue->count(), 1);
}

TEST(ListenBrainzQueueDrainer, SplitsARejectedBatchAndCountsTheBadListenOnceSomethingWasAccepted) {
    Service service;
    const auto queue = queueOf({"A", "B", "C", "D", "bad E", "F", "G", "H"});
    EXPECT_EQ(service.drain(queue), (ListenBrainzDrainResult{.submitted = 7}));
    // Eight are refused and split into four and four. The first half passes, the second splits
    // into two and two, and "bad E" and "F" go alone before "G" and "H" are sent. That accepts 4 +
    // 1 + 2 = 7 listens.
    EXPECT_EQ(service.requests,
              (std::vector<std::vector<std::string>>{{"A", "B", "C", "D", "bad E", "F", "G", "H"},
                                                     {"A", "B", "C", "D"},
                                                     {"bad E", "F", "G", "H"},
                                                     {"bad E", "F"},
                                                     {"bad E"},
                                                     {"F"},
                                                     {"G", "H"}}));
    // The rejection of "bad E" is counted because the service accepted other listens in the same
    // pass, so the fault lies with the listen.
    EXPECT_EQ(failureCounts(*queue), (std::map<std::string, std::int64_t>{{"bad E", 1}}));
}

TEST(ListenBrainzQueueDrainer, DropsABadListenOnlyAfterItsFifthCountedRejection) {
    // One queue lives through five passes, so that the count of rejections adds up from pass to
    // pass.
    const auto queue = queueOf({"bad"});
    std::int64_t dropped = 0;
    for (int pass = 0; pass < 5; ++pass) {
        // Each pass needs a listen that is accepted, otherwise the rejection of the bad one would
        // not count. The offset of 100 keeps it newer than the bad one.
        queue->enqueue(listen("good " + std::to_string(pass), 100 + pass));
        Service service;
        const ListenBrainzDrainResult result = service.drain(queue);
        EXPECT_EQ(result.submitted, 1);
        EXPECT_EQ(result.stoppedBy, std::nullopt);
        dropped += result.dropped;
        // The bad listen remains after the passes 0 to 3 and is gone after pass 4, its fifth
        // counted rejection.
        EXPECT_EQ(queue->count(), pass < 4 ? 1 : 0) << "pass " << pass;
    }
    EXPECT_EQ(dropped, 1);
}

TEST(ListenBrainzQueueDrainer, AServiceThatRefusesEverythingCostsNoListenARejection) {
    Service service;
    const auto queue = queueOf({"bad 1", "bad 2", "bad 3"});
    // With nothing accepted, the pass cannot tell bad listens from a service that refuses
    // everything, so it stops as rejected.
    EXPECT_EQ(service.drain(queue),
              (ListenBrainzDrainResult{.stoppedBy = ListenBrainzFailure(Kind::rejected)}));
    // A batch of three splits into one and two, the smaller part first. No probe follows the third
    // lone rejection, as no other listen is left to try.
    EXPECT_EQ(service.requests,
              (std::vector<std::vector<std::string>>{
                  {"bad 1", "bad 2", "bad 3"}, {"bad 1"}, {"bad 2", "bad 3"}, {"bad 2"}, {"bad 3"}}));
    EXPECT_EQ(failureCounts(*queue),
              (std::map<std::string, std::int64_t>{{"bad 1", 0}, {"bad 2", 0}, {"bad 3", 0}}));

    // A lone one is only noted, and the pass ends with nothing left to try.
    Service lone;
    const auto single = queueOf({"bad"});
    EXPECT_EQ(lone.drain(single), ListenBrainzDrainResult{});
    EXPECT_EQ(failureCounts(*single), (std::map<std::string, std::int64_t>{{"bad", 0}}));
}

TEST(ListenBrainzQueueDrainer, ProbesWithTheNewestOtherListenAfterThreeHeldRejections) {
    Service service;
    std::vector<std::string> titles = {"bad 1", "bad 2", "bad 3"};
    for (const std::string& good : named("good ", 7))
        titles.push_back(good);
    const auto queue = queueOf(titles);
    // Ten split into five and five, then two and three, which brings the three bad ones up alone.
    // The seven accepted are the probe, "good 0" and "good 1" together, and the four others of the
    // second half.
    EXPECT_EQ(service.drain(queue), (ListenBrainzDrainResult{.submitted = 7}));
    // After three lone rejections the newest listen goes alone; its acceptance counts the three.
    const auto probe = std::ranges::find(service.requests, std::vector<std::string>{"good 6"});
    ASSERT_NE(probe, service.requests.end());
    EXPECT_EQ(*std::prev(probe), std::vector<std::string>{"bad 3"});
    // It is not sent again with its batch.
    EXPECT_EQ(service.requests.back(), (std::vector<std::string>{"good 2", "good 3", "good 4", "good 5"}));
    // All three rejections were held back until the probe passed, then each was counted once.
    EXPECT_EQ(failureCounts(*queue),
              (std::map<std::string, std::int64_t>{{"bad 1", 1}, {"bad 2", 1}, {"bad 3", 1}}));
}

TEST(ListenBrainzQueueDrainer, AProbeThatFailsEndsThePassWithoutCountingAnything) {
    const std::pair<std::exception_ptr, ListenBrainzFailure> cases[] = {
        {std::make_exception_ptr(ListenBrainzHTTPError(400, std::nullopt, std::nullopt)), Kind::rejected},
        // A probe waits out nothing.
        {rateLimited(5s), {Kind::rateLimited, 5s}},
        {std::make_exception_ptr(ListenBrainzFailure(Kind::offline)), Kind::offline},
    };
    for (const auto& [probeAnswer, failure] : cases) {
        Service service;
        // The batch, its two halves, the first half's two lone listens, and the second half's first pass to
        // the content rule; the probe that follows them meets the answer.
        service.answers = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, probeAnswer};
        const auto queue = queueOf({"bad 1", "bad 2", "bad 3", "good"});
        // The failure of the probe becomes the end of the pass, and a wait of 5 seconds is handed
        // on in the result instead of being slept through.
        EXPECT_EQ(service.drain(queue), (ListenBrainzDrainResult{.stoppedBy = failure}));
        EXPECT_TRUE(service.sleeps.empty());
        EXPECT_EQ(service.requests.back(), std::vector<std::string>{"good"});
        // The probed listen stays queued with no rejection counted, even when it was the one
        // refused.
        EXPECT_EQ(failureCounts(*queue), (std::map<std::string, std::int64_t>{
                                             {"bad 1", 0}, {"bad 2", 0}, {"bad 3", 0}, {"good", 0}}));
    }
}

TEST(ListenBrainzQueueDrainer, AnOfflinePassStopsWithTheFileIntact) {
    Service service;
    const auto queue = queueOf(named("listen ", 1500));
    // The null entry lets the first thousand pass, and the second request meets the lost
    // connection.
    service.answers = {nullptr, std::make_exception_ptr(ListenBrainzFailure(Kind::offline))};
    EXPECT_EQ(service.drain(queue),
              (ListenBrainzDrainResult{.submitted = 1000, .stoppedBy = ListenBrainzFailure(Kind::offline)}));
    await(queue->flush());
    // Reads the file itself rather than the queue, to show that the accepted thousand are gone
    // from disk and the 500 others are still there.
    const auto stored = JsonDecoder{}.decode<std::vector<PendingListen>>(
        Files::read(scratchFolder() / "pending_listens.json"));
    ASSERT_EQ(stored.size(), 500U);
    EXPECT_EQ(stored.front().listen.track.title, "listen 1000");
}

} // namespace
} // namespace lyrewave::test
