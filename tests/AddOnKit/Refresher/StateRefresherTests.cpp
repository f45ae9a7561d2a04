/*
 * Checks when a refresher makes its requests: at once and then every two seconds while active, and
 * once after a run of commands. The fixture records each request as the time since the start, so
 * the expected lists hold moments, not gaps.
 */
#include "AddOnKit/Refresher/StateRefresher.h"
#include "Platform/Async/ManualClock.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct StateRefresherTest : testing::Test {
    ManualClock clock;
    const Instant start = clock.now();
    std::vector<Duration> requests;
    StateRefresher refresher{clock, [this] { requests.push_back(clock.now() - start); }};
};

TEST_F(StateRefresherTest, PollsEveryTwoSecondsWhileActive) {
    refresher.setActive(true);
    // Activating twice changes nothing: a restarted or second poll would show up as an extra
    // request at 0 s.
    refresher.setActive(true);
    EXPECT_TRUE(refresher.isPolling());
    clock.advance(5s);
    refresher.setActive(false);
    EXPECT_FALSE(refresher.isPolling());
    clock.advance(10s);
    EXPECT_THAT(requests, ElementsAre(0s, 2s, 4s));
}

TEST_F(StateRefresherTest, ANewPeriodBeginsWithARequest) {
    refresher.setActive(false);
    clock.advance(1s);
    refresher.setActive(true);
    clock.advance(2s);
    EXPECT_THAT(requests, ElementsAre(1s, 3s));
}

TEST_F(StateRefresherTest, ARunOfCommandsGetsOneFollowUpAfterTheLast) {
    refresher.scheduleFollowUp();
    clock.advance(300ms);
    refresher.scheduleFollowUp();
    clock.advance(300ms);
    refresher.scheduleFollowUp();
    clock.advance(5s);
    // The last call came at 600 ms, and 600 + 800 = 1400. Each call replaces the follow-up before
    // it, or requests would also appear at 800 and 1100 ms.
    EXPECT_THAT(requests, ElementsAre(1400ms));
}

TEST_F(StateRefresherTest, StartsNothingOnceStopped) {
    refresher.setActive(true);
    refresher.scheduleFollowUp();
    refresher.stop();
    refresher.setActive(true);
    refresher.scheduleFollowUp();
    clock.advance(10s);
    // The request at 0 s comes from the first activation. The poll and follow-up then waiting are
    // dropped, and the calls after `stop` have no effect.
    EXPECT_THAT(requests, ElementsAre(0s));
    EXPECT_FALSE(refresher.isPolling());
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

TEST(StateRefresher, EndsItsTasksWithItself) {
    ManualClock clock;
    int requests = 0;
    {
        StateRefresher refresher(clock, [&] { ++requests; });
        refresher.setActive(true);
        refresher.scheduleFollowUp();
    }
    clock.advance(10s);
    EXPECT_EQ(requests, 1);
}

} // namespace
} // namespace lyrewave::test
