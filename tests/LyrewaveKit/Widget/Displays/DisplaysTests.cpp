/*
 * Checks how connected screens are turned into identifiers, placements and a setup key. The tests
 * replace the system's screen list with their own vector, and the functions under test read it
 * through the dependency. The first screen in the list acts as the main one, whose number also
 * stands in where a screen or its identity is missing.
 */
#include "LyrewaveKit/Widget/Displays/Displays.h"
#include "Platform/Dependencies/Dependencies.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

const Screen primary = {.number = 7,
                        .uuid = "B0000000-0000-5000-8000-000000000000",
                        .name = "HDMI-1",
                        .frame = {0, 0, 1920, 1080},
                        .visibleFrame = {0, 40, 1920, 1040}};
const Screen side = {
    .number = 3, .uuid = "A0000000-0000-5000-8000-000000000000", .frame = {1920, 0, 1280, 1024}};
const Screen anonymous = {.number = 0, .frame = {-800, 0, 800, 600}};

class Displays : public testing::Test {
protected:
    std::vector<Screen> connected;
    // The closure reads the vector when it is called, so a test can fill it after the fixture is
    // built.
    DependencyOverride<ScreenListKey> screens{{.current = [this] { return connected; }}};
};

TEST_F(Displays, NameEachScreenAndTheSetup) {
    connected = {primary, side, anonymous};
    const std::vector<PlacementScreen> placed = placementScreens();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0], (PlacementScreen{primary.uuid, "7", primary.frame, primary.visibleFrame, true}));
    EXPECT_EQ(placed[1].id, side.uuid);
    EXPECT_FALSE(placed[1].isMain);
    // Without a number or a UUID, a screen borrows the main screen's number.
    EXPECT_EQ(placed[2].id, "7");
    EXPECT_EQ(placed[2].legacyId, "7");
    // The identifiers are joined in sorted order, not in the order of connection, so the same
    // screens give the same key however they are listed.
    EXPECT_EQ(currentDisplaySetup().rawValue, "7+" + side.uuid + "+" + primary.uuid);

    EXPECT_EQ(displayIdentifier(&side), "3");
    EXPECT_EQ(displayIdentifier(nullptr), "7");
    EXPECT_EQ(stableDisplayIdentifier(anonymous), "7");
    EXPECT_EQ(screen("3"), side);
    EXPECT_EQ(screen("7"), primary);
    EXPECT_EQ(screen("9"), std::nullopt);
    // At 1, 1 the box touches the far corner: 1920 - 200 = 1720 and 1080 - 40 = 1040.
    EXPECT_EQ(normalizedToAbsolute({1, 1}, {200, 40}, primary), (Point{1720, 1040}));
}

TEST_F(Displays, WithoutScreensTheSetupIsEmpty) {
    EXPECT_TRUE(placementScreens().empty());
    EXPECT_EQ(currentDisplaySetup().rawValue, "");
    // "0" is a placeholder and finds no screen.
    EXPECT_EQ(mainDisplayIdentifier(), "0");
    EXPECT_EQ(screen("0"), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
