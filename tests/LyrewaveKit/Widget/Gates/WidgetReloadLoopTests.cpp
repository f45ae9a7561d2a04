#include "LyrewaveKit/Widget/Gates/WidgetReloadCoalescer.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Async/Spawn.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

/// An owner of the coalescer, as a widget helper keeps one: each request wakes a task that sleeps until
/// the coalescer's deadline, polls, and reloads when it says so.
class Reloader {
public:
    explicit Reloader(Clock& clock) : clock_(clock) {}

    void request() {
        const double wait = coalescer_.request(now());
        waiting_ = spawn(mainExecutor(), [this, wait]() -> Task<> {
            double next = wait;
            while (true) {
                co_await clock_.sleep(fromSeconds(next));
                const WidgetReloadCoalescer::PollResult result = coalescer_.poll(now());
                if (const auto* more = std::get_if<WidgetReloadCoalescer::PollResult::Wait>(&result.value)) {
                    next = more->seconds;
                    continue;
                }
                if (std::holds_alternative<WidgetReloadCoalescer::PollResult::Fire>(result.value))
                    reloads.push_back(toSeconds(clock_.now().time_since_epoch()));
                co_return;
            }
        });
    }

    std::vector<double> reloads;

private:
    [[nodiscard]] Date now() const { return Date::since1970(toSeconds(clock_.now().time_since_epoch())); }

    Clock& clock_;
    WidgetReloadCoalescer coalescer_;
    ScopedTask waiting_;
};

TEST(WidgetReloadCoalescer, ReloadsOnceForABurstOnTheManualClock) {
    ManualClock clock;
    Reloader reloader(clock);
    // Requests at 0, 1 and 2 s: the third may wait only until 3 s after the first.
    for (int request = 0; request < 3; ++request) {
        reloader.request();
        clock.advance(request < 2 ? 1000ms : 999ms);
    }
    EXPECT_TRUE(reloader.reloads.empty());
    clock.advance(10s);
    EXPECT_EQ(reloader.reloads, (std::vector<double>{3.0}));

    // A single request at 12.999 s, and quiet: 1.25 s later.
    reloader.request();
    clock.advance(5s);
    EXPECT_EQ(reloader.reloads, (std::vector<double>{3.0, 14.249}));
}

TEST(WidgetReloadCoalescer, ReloadsOnceForABurstOnTheRealEventLoop) {
    Reloader reloader(continuousClock());
    const double start = toSeconds(continuousClock().now().time_since_epoch());
    reloader.request();
    reloader.request();
    ASSERT_TRUE(waitUntil([&] { return !reloader.reloads.empty(); }));
    EXPECT_GE(reloader.reloads.front() - start, 1.25);
    EXPECT_EQ(reloader.reloads.size(), 1U);
}

} // namespace
} // namespace lyrewave::test
