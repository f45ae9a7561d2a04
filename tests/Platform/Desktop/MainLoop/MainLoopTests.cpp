/*
 * Keeps the main executor busy with a job that posts itself again, begun from a pool thread, and
 * checks that a timer still gets its turn.
 */
#include "Platform/Async/Executor.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

void repostUntil(const bool& isDone, QEventLoop& loop) {
    if (isDone)
        loop.quit();
    else
        mainExecutor()->post([&] { repostUntil(isDone, loop); });
}

TEST(MainLoop, WakesForJobsFromOtherThreadsAndIsNotStarvedByThem) {
    QEventLoop loop;
    bool hasTimerFired = false;
    poolExecutor()->post([&] {
        mainExecutor()->post([&] {
            QTimer::singleShot(1, [&] { hasTimerFired = true; });
            repostUntil(hasTimerFired, loop);
        });
    });
    // This returns only after the timer has fired, so starvation would show as a hang.
    loop.exec();
    EXPECT_TRUE(hasTimerFired);
}

} // namespace
} // namespace lyrewave::test
