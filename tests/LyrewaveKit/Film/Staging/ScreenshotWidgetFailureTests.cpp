/*
 * Exercises the marker that ScreenshotWidgetFailure keeps next to a screenshot path to say why the
 * shot failed. A reason is recorded, read back and cleared through the same shot path, and the
 * text for a timeout is then built from a number of seconds and an optional reason. Trouble with
 * the marker itself is swallowed: it reads as no reason and reaches no caller as an error.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotWidgetFailure.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lyrewave {
namespace {

using test::readFile;
using test::scratchFolder;
using test::writeFile;

std::vector<std::string> namesIn(const Path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted to be comparable.
    std::ranges::sort(names);
    return names;
}

TEST(ScreenshotWidgetFailure, RecordsAReasonBesideThePathAndReadsItBackTrimmed) {
    const Path shot = scratchFolder() / "shots/06-stats.png";
    std::filesystem::create_directories(shot.parent_path());
    EXPECT_EQ(ScreenshotWidgetFailure::markerPath(shot), scratchFolder() / "shots/06-stats.png.failed");
    EXPECT_EQ(ScreenshotWidgetFailure::reason(shot), std::nullopt) << "no marker yet";

    ScreenshotWidgetFailure::record("first try", shot);
    // A second record replaces the first. The no-break space, tab, line breaks and U+2028 at the
    // ends are trimmed on reading, while the spaces between words stay.
    ScreenshotWidgetFailure::record("\u00A0\t page never drew: «Activity»\r\n\u2028", shot);
    EXPECT_EQ(ScreenshotWidgetFailure::reason(shot), "page never drew: «Activity»");
    EXPECT_EQ(namesIn(shot.parent_path()), std::vector<std::string>{"06-stats.png.failed"})
        << "replaced by a rename, with no temporary file left";

    // The byte FF never occurs in UTF-8, so it is written as the replacement character U+FFFD.
    ScreenshotWidgetFailure::record("bad \xFF byte", shot);
    EXPECT_EQ(readFile(ScreenshotWidgetFailure::markerPath(shot)), "bad \uFFFD byte");

    ScreenshotWidgetFailure::clear(shot);
    EXPECT_FALSE(std::filesystem::exists(ScreenshotWidgetFailure::markerPath(shot)));
    // Clearing when no marker is left must do nothing.
    ScreenshotWidgetFailure::clear(shot);
    EXPECT_EQ(ScreenshotWidgetFailure::reason(shot), std::nullopt);
}

TEST(ScreenshotWidgetFailure, AMarkerWithNothingToSayOrThatCannotBeReadGivesNoReason) {
    const Path shot = scratchFolder() / "shot";
    for (const std::string_view blank : {"", "\n", " \r\n\t\u3000\u0085"}) {
        writeFile(ScreenshotWidgetFailure::markerPath(shot), blank);
        EXPECT_EQ(ScreenshotWidgetFailure::reason(shot), std::nullopt) << testing::PrintToString(blank);
    }
    std::filesystem::remove(ScreenshotWidgetFailure::markerPath(shot));
    // The marker file had to go first, since a folder cannot be created under a name already
    // taken.
    std::filesystem::create_directory(ScreenshotWidgetFailure::markerPath(shot));
    EXPECT_EQ(ScreenshotWidgetFailure::reason(shot), std::nullopt) << "a folder is no marker";
    // A marker that cannot be written is no failure of the caller's.
    ScreenshotWidgetFailure::record("lost", shot);
    ScreenshotWidgetFailure::record("lost", scratchFolder() / "missing folder/shot");
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "missing folder"));
    // A bare std::filesystem::remove would delete this folder, because it is empty.
    ScreenshotWidgetFailure::clear(shot);
    EXPECT_TRUE(std::filesystem::is_directory(ScreenshotWidgetFailure::markerPath(shot)))
        << "clearing removes a marker, not a folder of that name";
}

TEST(ScreenshotWidgetFailure, TimeoutMessageWritesWholeSecondsAndTheReasonOrItsAbsence) {
    const std::string opening = "the widget helper never reported ready within ";
    // Seconds are cut towards zero, so 12.9 gives 12 and 0.999 gives 0. NaN becomes 0, and values
    // beyond 64 bits stop at the nearest limit, where a plain cast would be undefined.
    const std::tuple<double, std::optional<std::string>, std::string> cases[] = {
        {12.9, "no card", opening + "12s: SHOT-WIDGET: no card"},
        {12.9, std::nullopt,
         opening + "12s, and recorded no reason: it may have crashed, or never launched."},
        {0.999, std::nullopt,
         opening + "0s, and recorded no reason: it may have crashed, or never launched."},
        {NAN, "x", opening + "0s: SHOT-WIDGET: x"},
        {1e300, "x", opening + "9223372036854775807s: SHOT-WIDGET: x"},
        {-INFINITY, "x", opening + "-9223372036854775808s: SHOT-WIDGET: x"},
    };
    for (const auto& [seconds, reason, message] : cases)
        EXPECT_EQ(ScreenshotWidgetFailure::timeoutMessage(seconds, reason), message) << seconds;
}

} // namespace
} // namespace lyrewave
