/*
 * Watches real child processes and checks that an exit is reported once, and that launch dates and
 * running state are told right. Asking for a watch yields a variant of a live watch, AlreadyExited
 * or Failed, and a live one lasts no longer than its object. Callbacks go to the main executor, so
 * the test's thread has to wait or drain before it reads what they recorded.
 */
#include "Platform/Process/ProcessExitWatch.h"
#include "Platform/Process/Processes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace lyrewave::test {
namespace {

// The iterator's own descriptor on the folder is counted too, so a single result means little;
// compare two of them.
std::size_t openDescriptorCount() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

/// Waits, without collecting it, until the child is a zombie.
void waitUntilEnded(ChildProcess& child) {
    child.signal(SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !Processes::isRunning(child.pid()); }));
}

TEST(ProcessExitWatch, ReportsAnExitOnceWithItsIdOnTheChosenExecutor) {
    ChildProcess sleeper({"sleep", "1000"});
    std::vector<std::pair<pid_t, std::thread::id>> calls;
    auto result = ProcessExitWatch::watch(sleeper.pid(), mainExecutor(), [&](pid_t pid) {
        calls.emplace_back(pid, std::this_thread::get_id());
    });
    ASSERT_TRUE(std::holds_alternative<ProcessExitWatch>(result));

    sleeper.signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(sleeper.wait(), 128 + SIGTERM);
    // Gives a second, wrong report the chance to arrive before the list is compared.
    MainQueue::drain();
    EXPECT_THAT(calls, testing::ElementsAre(std::pair(sleeper.pid(), std::this_thread::get_id())));
}

TEST(ProcessExitWatch, RefusesProcessesThatHaveEndedAndIdsThatNameNone) {
    ChildProcess zombie({"true"});
    // The zombie keeps its id because nobody has collected it, while the other child's id is given
    // up by wait; both must give AlreadyExited.
    ASSERT_TRUE(waitUntil([&] { return !Processes::isRunning(zombie.pid()); }));
    ChildProcess collected({"true"});
    EXPECT_EQ(collected.wait(), 0);

    for (const pid_t pid : {zombie.pid(), collected.pid()})
        EXPECT_TRUE(std::holds_alternative<ProcessExitWatch::AlreadyExited>(
            ProcessExitWatch::watch(pid, mainExecutor(), [](pid_t) { ADD_FAILURE(); })))
            << pid;
    for (const pid_t pid : {0, -1}) {
        const auto result = ProcessExitWatch::watch(pid, mainExecutor(), [](pid_t) { ADD_FAILURE(); });
        ASSERT_TRUE(std::holds_alternative<ProcessExitWatch::Failed>(result)) << pid;
        EXPECT_EQ(std::get<ProcessExitWatch::Failed>(result).error, EINVAL);
    }
}

TEST(ProcessExitWatch, EndsWithItsOwnerOrWhenCancelledAndClosesItsDescriptor) {
    ChildProcess cancelled({"sleep", "1000"});
    ChildProcess dropped({"sleep", "1000"});
    ChildProcess control({"sleep", "1000"});
    std::vector<pid_t> exits;
    const auto record = [&](pid_t pid) { exits.push_back(pid); };

    // Made before the count, so a descriptor it holds is in both numbers.
    const auto kept =
        std::get<ProcessExitWatch>(ProcessExitWatch::watch(control.pid(), mainExecutor(), record));
    const std::size_t descriptorsBefore = openDescriptorCount();
    auto first = std::get<ProcessExitWatch>(ProcessExitWatch::watch(cancelled.pid(), mainExecutor(), record));
    // This watch is a temporary and ends with the statement, while its process runs on.
    std::ignore = std::get<ProcessExitWatch>(ProcessExitWatch::watch(dropped.pid(), mainExecutor(), record));
    first.cancel();
    first.cancel();

    // These two die first, so a watch that lived on could report them ahead of control, whose own
    // exit shows that reports do come through.
    for (ChildProcess* child : {&cancelled, &dropped})
        waitUntilEnded(*child);
    control.signal(SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !exits.empty(); }));
    MainQueue::drain();
    EXPECT_THAT(exits, testing::ElementsAre(control.pid()));
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(Processes, DateLaunchesAndTellEndedProcessesFromRunningOnes) {
    const auto myLaunch = Processes::launchDate(::getpid());
    ASSERT_TRUE(myLaunch);
    EXPECT_LE(*myLaunch, Date::now());
    EXPECT_GT(*myLaunch, Date::now() - 600);
    EXPECT_EQ(Processes::launchDate(::getpid()), myLaunch);

    ChildProcess child({"sleep", "1000"});
    EXPECT_TRUE(Processes::isRunning(child.pid()));
    // An empty optional is less than any value, so this fails for a missing date as well.
    EXPECT_GE(Processes::launchDate(child.pid()), myLaunch);
    EXPECT_GE(Processes::startTime(child.pid()), Processes::startTime(::getpid()));

    waitUntilEnded(child);
    EXPECT_EQ(Processes::launchDate(child.pid()), std::nullopt);
    EXPECT_EQ(Processes::startTime(child.pid()), std::nullopt);
    EXPECT_FALSE(Processes::isRunning(0));
}

} // namespace
} // namespace lyrewave::test
