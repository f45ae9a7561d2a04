/*
 * Checks the add-on's side of its notifications: it answers status requests, announces connection
 * changes and passes on requests to quit. The fixture plays the other side on a live notification
 * bus, collecting statuses and counting quits. Since delivery is asynchronous, tests post through
 * a helper that waits for marker notices, and look at the results afterwards.
 */
#include "AddOnKit/InstallerSignals/InstallerSignals.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

/// The add-on's signals on the test's own bus, and a tool that listens to them.
class InstallerSignalsTest : public testing::Test {
protected:
    InstallerSignalsTest() {
        subscriptions.push_back(DistributedNotifications::observe(
            AddOnSignals::status, [this](const NotificationInfo& info) { statuses.push_back(info); }));
        subscriptions.push_back(
            DistributedNotifications::observe("test.marker", [this](const NotificationInfo&) { ++markers; }));
    }

    /// Posts a notice, and returns once it and whatever its handlers posted have been delivered: the bus
    /// keeps one sender's messages in order.
    void postAndSettle(std::string_view name) {
        DistributedNotifications::post(name);
        // Two rounds are needed. Once the first marker arrives, the notice's handlers have run and
        // their replies are already posted; the second marker queues behind those replies, so its
        // arrival means they were delivered too.
        for (int round = 0; round < 2; ++round) {
            const int expected = ++markersPosted;
            DistributedNotifications::post("test.marker");
            ASSERT_TRUE(waitUntil([&] { return markers == expected; }));
        }
    }

    // The version must equal the one given to signals below, or no comparison of statuses would
    // match.
    static NotificationInfo status(bool isConnected) {
        return {{"connected", isConnected}, {"version", "1.2"}};
    }

    std::vector<Subscription> subscriptions;
    std::vector<NotificationInfo> statuses;
    int markers = 0;
    int markersPosted = 0;
    int quits = 0;
    InstallerSignals signals{"1.2", InstallerSignals::Center::live(), [this] { ++quits; }};
};

TEST_F(InstallerSignalsTest, AnswersEveryStatusRequestAndAnnouncesChanges) {
    signals.start();
    // A second start must not subscribe again, or the request below would be answered twice.
    signals.start();
    postAndSettle(AddOnSignals::statusRequest);
    signals.setConnected(true);
    signals.setConnected(true);
    postAndSettle(AddOnSignals::statusRequest);
    postAndSettle(AddOnSignals::statusRequest);
    // The first request yields false, the change to true announces itself once although it is set
    // twice, and the two later requests yield true each: four statuses in all.
    EXPECT_THAT(statuses, ElementsAre(status(false), status(true), status(true), status(true)));
    EXPECT_EQ(logCount("installer: status requested; connected true"), 2);
    EXPECT_EQ(logCount("installer: connected true; posting the status"), 1);
}

TEST_F(InstallerSignalsTest, KeepsAChangeBeforeItsStartForLaterAnswers) {
    signals.setConnected(true);
    // Nothing here answers this name; it is posted for the wait, so that a status sent too early
    // would have arrived by now.
    postAndSettle("test.nothing");
    EXPECT_THAT(statuses, testing::IsEmpty());
    signals.start();
    postAndSettle(AddOnSignals::statusRequest);
    EXPECT_THAT(statuses, ElementsAre(status(true)));
}

TEST_F(InstallerSignalsTest, QuitsOncePerNoticeUntilStopped) {
    signals.start();
    signals.start();
    postAndSettle(AddOnSignals::quit);
    postAndSettle(AddOnSignals::quit);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(logCount("installer: asked to quit"), 2);

    signals.stop();
    postAndSettle(AddOnSignals::quit);
    postAndSettle(AddOnSignals::statusRequest);
    // After a stop even a changed connection is not announced, just as requests go unanswered.
    signals.setConnected(true);
    postAndSettle("test.nothing");
    EXPECT_EQ(quits, 2);
    EXPECT_THAT(statuses, testing::IsEmpty());

    // Stopping is not final: a new start listens again, and the count goes from 2 to 3.
    signals.start();
    postAndSettle(AddOnSignals::quit);
    EXPECT_EQ(quits, 3);
}

} // namespace
} // namespace lyrewave::test
