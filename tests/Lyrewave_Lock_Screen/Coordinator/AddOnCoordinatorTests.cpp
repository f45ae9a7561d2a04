#include "AddOnShared/AddOnInstallLocation.h"
#include "Lyrewave_Lock_Screen/Coordinator/AddOnCoordinator.h"
#include "Platform/Async/Clock.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

/// Set in the child that plays the newer copy.
constexpr const char* newerCopyVariable = "LYREWAVE_TEST_NEWER_COPY";

TEST(AddOnCoordinator, LetsItsOwnerGoWhileTheLaunchWaitsForAnOlderCopy) {
    if (std::getenv(newerCopyVariable) == nullptr) {
        // This process, older than the one it starts, stands in for a copy that ignores every request to
        // quit; the child, on the same buses, is the newer copy whose launch waits for it.
        const Subscription older =
            RunningPrograms::publish(std::string(AddOnInstallLocation::bundleIdentifier), [] {});
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        ChildProcess child({std::filesystem::read_symlink("/proc/self/exe"),
                            std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()},
                           {{newerCopyVariable, "1"}, {sharedBusesVariable, "1"}});
        EXPECT_EQ(child.wait(), 0) << child.output() << child.errors();
        EXPECT_THAT(child.output(), testing::HasSubstr("[  PASSED  ] 1 test"));
        return;
    }
    constexpr int rounds = 20;
    const std::size_t sleepers = continuousClock().sleeperCount();
    for (int round = 1; round <= rounds; ++round) {
        auto coordinator = std::make_unique<AddOnCoordinator>();
        coordinator->launch();
        // The handover looks at the running copies every 0.25 s.
        ASSERT_TRUE(waitUntil([&] { return continuousClock().sleeperCount() == sleepers + round; }));
        coordinator.reset();
    }
    // Each handover runs its course: after 10 s it asks the older copy to quit, 2 s later it gives up.
    // Under AddressSanitizer, a launch that went on would then log through its freed coordinator.
    ASSERT_TRUE(waitUntil([&] { return continuousClock().sleeperCount() == sleepers; }));
    MainQueue::drain();
    EXPECT_EQ(logCount("is still running after 10s; asking it to quit"), std::size_t(rounds));
    EXPECT_FALSE(logged("won't quit"));
}

} // namespace
} // namespace lyrewave::test
