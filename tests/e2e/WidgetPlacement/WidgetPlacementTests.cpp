#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <sstream>

namespace lyrewave::test {
namespace {

/// The lines of one run of the placement program, on a display of its own with these monitors.
std::vector<std::string> run(const std::vector<QRect>& monitors, const std::vector<std::string>& commands) {
    const VirtualDisplay display({2560, 800}, monitors);
    std::vector<std::string> command = {built("bin/widget-placement-run").string()};
    command.insert(command.end(), commands.begin(), commands.end());
    ChildProcess placing(command);
    if (placing.wait() != 0)
        throw std::runtime_error("the placement run failed: " + placing.errors());
    std::vector<std::string> lines;
    std::istringstream output(placing.output());
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

TEST(WidgetPlacement, BringsEachWidgetBackToItsPlaceWhenADisplayReturns) {
    const std::vector<QRect> two = {{0, 0, 1280, 800}, {1280, 0, 1280, 800}};
    const std::vector<QRect> one = {{0, 0, 1280, 800}};

    // Two displays: both widgets are new and go to the middle of the main one; the user then puts "b" on
    // the right-hand display, hanging 40 points over its right edge.
    const auto first = run(two, {"place a 200 100", "place b 300 200", "move b 300 200 2300 100"});
    ASSERT_EQ(first.size(), 5U) << testing::PrintToString(first);
    const auto left = words(first[1]);
    const auto right = words(first[2]);
    ASSERT_EQ(left.size(), 6U);
    ASSERT_EQ(right.size(), 6U);
    EXPECT_EQ(right[2], "1280");
    const std::string setupOfTwo = words(first[0])[1];
    EXPECT_EQ(setupOfTwo, left[1] < right[1] ? left[1] + "+" + right[1] : right[1] + "+" + left[1]);
    EXPECT_EQ(first[3], "a centeredOnMain " + left[1] + " 540 350 returning=0");
    EXPECT_EQ(first[4], "b centeredOnMain " + left[1] + " 490 300 returning=0");

    // One display: "a" is placed where it was last recorded; "b" was only on the display that is gone, so it
    // is centred.
    // The user then moves "a", which the display set of two does not see.
    const auto second =
        run(one, {"previous " + setupOfTwo, "place a 200 100", "place b 300 200", "move a 200 100 10 20"});
    ASSERT_EQ(second.size(), 4U) << testing::PrintToString(second);
    EXPECT_EQ(second[0], "screens " + left[1]);
    EXPECT_EQ(second[2], "a lastKnown " + left[1] + " 540 350 returning=0");
    EXPECT_EQ(second[3], "b centeredOnMain " + left[1] + " 490 300 returning=0");

    // Two displays again: the entries saved for them come back, "b" on the returning display, still
    // hanging over its edge.
    const auto third = run(two, {"previous " + left[1], "place a 200 100", "place b 300 200"});
    ASSERT_EQ(third.size(), 5U) << testing::PrintToString(third);
    EXPECT_EQ(third[3], "a setupEntry " + left[1] + " 540 350 returning=0");
    EXPECT_EQ(third[4], "b setupEntry " + right[1] + " 2300 100 returning=1");
}

} // namespace
} // namespace lyrewave::test
