/*
 * Checks how DiagnosticsSource hands batches of payloads to its subscribers. Each test subscribes
 * callbacks, delivers batches by hand and looks at what was heard. A subscription lives as long as
 * its Subscription object, so resetting that object is how a subscriber leaves.
 */
#include "Platform/Diagnostics/DiagnosticsSource.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace lyrewave::test {
namespace {

TEST(DiagnosticsSource, DeliversEachKindToItsSubscribersUntilTheyLeave) {
    DiagnosticsSource source;
    std::vector<std::string> heard;
    // The name is captured as a view, which holds because the callers pass string literals.
    const auto listener = [&](std::string_view name) {
        return DiagnosticsSource::Subscriber{
            .metricPayloads =
                [&heard, name](const auto& payloads) {
                    heard.push_back(std::string(name) + " metric " + std::to_string(payloads.size()));
                },
            .diagnosticPayloads =
                [&heard, name](const auto& payloads) {
                    heard.push_back(std::string(name) + " diagnostic " + std::to_string(payloads.size()));
                }};
    };
    Subscription first = source.subscribe(listener("a"));
    const Subscription second = source.subscribe(listener("b"));
    source.deliverMetricPayloads({Bytes{1}, Bytes{2}});
    first.reset();
    source.deliverDiagnosticPayloads({Bytes{3}});
    // Both hear the first batch in the order they subscribed. The second comes after "a" has left,
    // so "b" alone hears it.
    EXPECT_THAT(heard, testing::ElementsAre("a metric 2", "b metric 2", "b diagnostic 1"));
    EXPECT_EQ(source.subscriberCount(), 1u);
}

TEST(DiagnosticsSource, KeepsDeliveringWhenOneSubscriberThrows) {
    DiagnosticsSource source;
    int received = 0;
    // Subscribed first, so that its exception comes before the counting subscriber's turn.
    const Subscription failing = source.subscribe(
        {.metricPayloads = [](const auto&) { throw std::runtime_error("broken subscriber"); }});
    const Subscription counting = source.subscribe({.metricPayloads = [&](const auto&) { ++received; }});
    source.deliverMetricPayloads({Bytes{}});
    // Neither subscriber has a handler for this kind, and the delivery must pass over the missing
    // ones.
    source.deliverDiagnosticPayloads({Bytes{}});
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(logged("broken subscriber"));
    clearLog();
}

TEST(DiagnosticsSource, NeverCallsASubscriptionThatHasEnded) {
    DiagnosticsSource source;
    std::atomic<bool> ended = false;
    std::atomic<int> lateCalls = 0;
    // The flag is set after reset() has returned, so a call that sees it set ran too late.
    Subscription subscription = source.subscribe({.metricPayloads = [&](const auto&) {
        if (ended)
            ++lateCalls;
    }});
    std::jthread feeder([&](const std::stop_token& stop) {
        while (!stop.stop_requested())
            source.deliverMetricPayloads({Bytes{1}});
    });
    // Races with the feeder on purpose. A call already under way must be over when reset()
    // returns, or it could still read the flag as set.
    subscription.reset();
    ended = true;
    feeder.request_stop();
    feeder.join();
    EXPECT_EQ(lateCalls, 0);
}

} // namespace
} // namespace lyrewave::test
