/*
 * Checks the gates that limit how often a widget pulls, reloads and rebuilds. Each is given
 * results, times or positions by the test and answers whether to act now, later or not at all, so
 * the time limits are tested without sleeping. The gates remember what they last let through, and
 * calls change that memory, so the order of the calls in a test is part of the test. Three of the
 * tests call one gate from eight threads to show that its check and its update happen as one step.
 */
#include "LyrewaveKit/Widget/Gates/WidgetBuildRetryGate.h"
#include "LyrewaveKit/Widget/Gates/WidgetPullRetryGate.h"
#include "LyrewaveKit/Widget/Gates/WidgetReloadCoalescer.h"
#include "LyrewaveKit/Widget/Gates/WidgetReloadGate.h"

#include <gmock/gmock.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace lyrewave::test {
namespace {

using Poll = WidgetReloadCoalescer::PollResult;

Date at(double seconds) {
    return Date::since2001(seconds);
}

// Signatures made here differ in the title alone, so the title decides whether the gate sees new
// content.
WidgetContentSignature titled(const std::string& title) {
    WidgetContentSignature signature(LyrewavePlayerState::empty(), std::nullopt, WidgetTheme::default_());
    signature.title = title;
    return signature;
}

/// Runs `body(thread)` on that many threads at once.
template <class Body>
void together(int threads, Body body) {
    // The barrier holds the threads until all have started, so their calls overlap. The vector is
    // declared after it and so is destroyed first, which joins the threads while the barrier still
    // exists; together() therefore returns when all the bodies have finished.
    std::barrier start(threads);
    std::vector<std::jthread> running;
    for (int thread = 0; thread < threads; ++thread)
        running.emplace_back([&, thread] {
            start.arrive_and_wait();
            body(thread);
        });
}

TEST(WidgetPullRetryGate, RetriesThreeTimesThenWaitsForASuccess) {
    WidgetPullRetryGate gate;
    // Three failures in a row each get a retry after 15 s, and further ones get none. A success
    // gives no delay itself but restores the full count.
    const std::optional<double> expected[] = {15.0, 15.0, 15.0, std::nullopt, std::nullopt};
    for (const std::optional<double>& delay : expected)
        EXPECT_EQ(gate.record(false), delay);
    EXPECT_EQ(gate.record(true), std::nullopt);
    EXPECT_EQ(gate.record(false), 15.0);
}

TEST(WidgetPullRetryGate, CountsEveryFailureOfManyThreads) {
    WidgetPullRetryGate gate;
    std::atomic<int> retries = 0;
    together(8, [&](int) {
        for (int pull = 0; pull < 100; ++pull)
            if (gate.record(false))
                ++retries;
    });
    // Of 800 failures exactly three may earn a retry. A count read and raised in separate steps
    // could let more through.
    EXPECT_EQ(retries, 3);
}

TEST(WidgetReloadCoalescer, FiresAfterAQuietPeriodButNoLaterThanThreeSeconds) {
    WidgetReloadCoalescer coalescer;
    EXPECT_EQ(coalescer.poll(at(0)), Poll::idle());
    EXPECT_EQ(coalescer.request(at(0)), 1.25);
    EXPECT_EQ(coalescer.request(at(1)), 1.25);
    // The quiet period alone would end at 3.25, but the burst began at 0 and may last 3 s, so 1.0
    // is left.
    EXPECT_EQ(coalescer.request(at(2)), 1.0);
    EXPECT_NEAR(coalescer.request(at(2.9)), 0.1, 1e-6);
    // Polling early doesn't use up the burst; it returns the time left until 3. The fire does, so
    // the second poll at 3 is idle.
    EXPECT_EQ(coalescer.poll(at(2.5)), Poll::wait(0.5));
    EXPECT_EQ(coalescer.poll(at(3)), Poll::fire());
    EXPECT_EQ(coalescer.poll(at(3)), Poll::idle());

    // A request after the fire starts a new burst; a deadline passed long ago waits for nothing.
    EXPECT_EQ(coalescer.request(at(10)), 1.25);
    EXPECT_EQ(coalescer.poll(at(11.25)), Poll::fire());
    EXPECT_EQ(coalescer.request(at(20)), 1.25);
    // The burst that began at 20 had to fire by 23, so at 30 the wait is 0 and not negative.
    EXPECT_EQ(coalescer.request(at(30)), 0);
    EXPECT_EQ(coalescer.poll(at(30)), Poll::fire());
}

TEST(WidgetReloadGate, ReloadsOnNewContentOrAMovedPositionEveryTwelveSeconds) {
    WidgetReloadGate gate;
    struct Step {
        std::string signature;
        double time;
        double position;
        bool reloads;
    };
    // New content reloads at once. With equal content, 12 s must have passed and the position must
    // be more than 2 away from that of the last reload. At 113 it went from 10 to 15, so 173
    // compares 17 with 15 and refuses. The refused seek to 100 at 180 leaves 17.01 stored, and so
    // the same position still counts as moved at 186, 12.8 s after the reload at 173.2.
    const Step steps[] = {
        {"a", 100, 10, true},      {"a", 113, 15, true},      {"a", 124, 20, false}, // 11 s after the last
        {"a", 173, 17, false},                                                       // exactly 2.0 away
        {"a", 173.1, 17.01, true}, {"b", 173.2, 17.01, true},                        // new content at once
        {"b", 400, 17.01, false}, // paused: the position stays
        {"b", 180, 100, false},   // a seek less than 12 s after the last reload is not remembered
        {"b", 186, 100, true},
    };
    for (const Step& step : steps)
        EXPECT_EQ(gate.shouldReload(titled(step.signature), at(step.time), step.position), step.reloads)
            << step.signature << " " << step.time;
}

TEST(WidgetReloadGate, GivesOneReloadForOneNewSignatureAcrossThreads) {
    WidgetReloadGate gate;
    const WidgetContentSignature signature = titled("7");
    std::atomic<int> reloads = 0;
    together(8, [&](int) {
        for (int call = 0; call < 500; ++call)
            if (gate.shouldReload(signature, at(0), 0))
                ++reloads;
    });
    // Time and position stay the same, so only the first sight of the signature can pass.
    EXPECT_EQ(reloads, 1);
}

TEST(WidgetBuildRetryGate, CountsFailuresTwoSecondsApartAndQuarantines) {
    WidgetBuildRetryGate gate(3);
    EXPECT_TRUE(gate.recordFailure("w", 10.0));
    EXPECT_FALSE(gate.recordFailure("w", 11.0));
    // 12.5 is 1.5 s after the uncounted failure at 11 but 2.5 s after the counted one at 10, so
    // the gap runs from the last counted failure.
    EXPECT_TRUE(gate.recordFailure("w", 12.5));
    EXPECT_TRUE(gate.recordFailure("other", 12.5));
    EXPECT_EQ(gate.quarantinedIDs(), std::set<std::string>{});
    // A gap of exactly 2 s counts. This is the third counted failure, which reaches the gate's
    // limit of 3.
    EXPECT_TRUE(gate.recordFailure("w", 14.5));
    EXPECT_EQ(gate.quarantinedIDs(), std::set<std::string>{"w"});
    gate.resetFailures("w");
    EXPECT_EQ(gate.quarantinedIDs(), std::set<std::string>{});
    // Forgotten with its count, so a failure at once is counted.
    EXPECT_TRUE(gate.recordFailure("w", 14.6));
    gate.quarantine("q");
    gate.resetAllFailures();
    // Clearing the failures doesn't lift a quarantine that was set directly.
    EXPECT_EQ(gate.quarantinedIDs(), std::set<std::string>{"q"});
    // Only 0.5 s after the last failure of "other", so it counts because the reset forgot that
    // time too.
    EXPECT_TRUE(gate.recordFailure("other", 13.0));
}

TEST(WidgetBuildRetryGate, CountsEachFailureOnceAcrossThreads) {
    WidgetBuildRetryGate gate(5);
    std::atomic<int> counted = 0;
    together(8, [&](int thread) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (gate.recordFailure("w", attempt * 2.0))
                ++counted;
            // One thread also reads the set while the others write, so reading has to be guarded
            // as well.
            if (thread == 0)
                static_cast<void>(gate.quarantinedIDs());
        }
    });
    // One of each time, whichever thread came first; the others came less than 2 s after it.
    EXPECT_EQ(counted, 10);
    EXPECT_EQ(gate.quarantinedIDs(), std::set<std::string>{"w"});
}

TEST(WidgetQuarantinePolicy, RemovesEveryOccurrenceOfOneWidget) {
    const std::vector<std::string> ids = {"a", "b", "a", "c"};
    // Both entries of "a" go, and the others keep their order.
    EXPECT_EQ(WidgetQuarantinePolicy::ids(ids, "a"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(WidgetQuarantinePolicy::ids(ids, ""), ids);
    EXPECT_EQ(WidgetQuarantinePolicy::ids(ids, std::nullopt), ids);
}

} // namespace
} // namespace lyrewave::test
