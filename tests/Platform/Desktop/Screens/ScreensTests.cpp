/*
 * Feeds descriptions of desktop screens to arrangedScreens and then watches the application's live
 * list. The first two tests need no display, as they pass plain descriptions and compare the
 * resulting frames, names and identifiers. The last two go through ScreenListKey::liveValue() and
 * so need a running QGuiApplication with one screen.
 */
#include "Platform/Desktop/Screens/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

// Qt measures y downwards from the top, the result upwards from the primary's lower edge, with the
// primary's corner as origin.
TEST(Screens, PutThePrimaryFirstAndTurnUpwards) {
    // A 1920 x 1080 screen on the right is primary; a taller one on its left reaches 120 lower.
    const std::vector<ScreenDescription> descriptions = {
        {.connector = "DP-1",
         .maker = "Maker",
         .model = "Tall",
         .serialNumber = "S1",
         .geometry = {0, 0, 1200, 1200},
         .availableGeometry = {0, 30, 1200, 1170},
         .devicePixelRatio = 2},
        {.connector = "HDMI-1",
         .geometry = {1200, 0, 1920, 1080},
         .availableGeometry = {1200, 32, 1920, 1000},
         .isPrimary = true},
    };
    const std::vector<Screen> screens = arrangedScreens(descriptions);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "HDMI-1");
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));
    // The usable area ends at 32 + 1000 = 1032 from the top, so 1080 - 1032 = 48 remain below it.
    EXPECT_EQ(screens[0].visibleFrame, (Rect{0, 48, 1920, 1000}));
    // Its lower edge lies at 1200 from the top, so y is 1080 - 1200 = -120, and x is 0 - 1200.
    EXPECT_EQ(screens[1].frame, (Rect{-1200, -120, 1200, 1200}));
    EXPECT_EQ(screens[1].visibleFrame, (Rect{-1200, -120, 1200, 1170}));
    EXPECT_EQ(screens[0].backingScaleFactor, 1);
    EXPECT_EQ(screens[1].backingScaleFactor, 2);
    EXPECT_TRUE(arrangedScreens({}).empty());
}

TEST(Screens, KnowADisplayByItsSerialNumberElseByItsConnector) {
    const auto only = [](ScreenDescription description) { return arrangedScreens({description}).front(); };
    const ScreenDescription monitor = {.connector = "DP-1", .maker = "M", .model = "X", .serialNumber = "1"};
    const Screen first = only(monitor);
    EXPECT_THAT(first.uuid, testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                                  "[0-9A-F]{12}"));

    ScreenDescription moved = monitor;
    moved.connector = "DP-2";
    // The uuid follows the monitor to another connector, while the number belongs to the connector
    // and changes.
    EXPECT_EQ(only(moved).uuid, first.uuid);
    EXPECT_NE(only(moved).number, first.number);

    ScreenDescription twin = monitor;
    twin.serialNumber = "2";
    EXPECT_NE(only(twin).uuid, first.uuid);

    const ScreenDescription anonymous = {.connector = "DP-1"};
    ScreenDescription anonymousElsewhere = anonymous;
    anonymousElsewhere.connector = "DP-2";
    EXPECT_NE(only(anonymous).uuid, only(anonymousElsewhere).uuid);
    EXPECT_EQ(only(anonymous).uuid, only(anonymous).uuid);
    // Without a serial number the uuid falls back on the connector, and DP-1 gives the same number
    // whatever is plugged into it.
    EXPECT_EQ(only(anonymous).number, first.number);
    EXPECT_NE(first.number, 0u);
}

TEST(Screens, ComeFromTheApplicationsScreens) {
    const std::vector<Screen> screens = ScreenListKey::liveValue().current();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame.x, 0);
    EXPECT_EQ(screens[0].frame.y, 0);
    EXPECT_GT(screens[0].frame.width, 0);
    EXPECT_FALSE(screens[0].uuid.empty());
    EXPECT_EQ(screens[0].backingScaleFactor, QGuiApplication::primaryScreen()->devicePixelRatio());
}

TEST(Screens, TellOfChangesUntilTheSubscriptionEnds) {
    int changes = 0;
    Subscription watching = ScreenListKey::liveValue().observeChanges([&] { ++changes; });
    QScreen* screen = QGuiApplication::primaryScreen();
    // The signals are emitted by hand, since no real screen changes here. Each must reach the
    // callback before the emit returns, as no event loop runs before the count is read.
    Q_EMIT qGuiApp->primaryScreenChanged(screen);
    Q_EMIT screen->geometryChanged(screen->geometry());
    Q_EMIT screen->availableGeometryChanged(screen->availableGeometry());
    EXPECT_EQ(changes, 3);
    watching.reset();
    Q_EMIT screen->geometryChanged(screen->geometry());
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace lyrewave::test
