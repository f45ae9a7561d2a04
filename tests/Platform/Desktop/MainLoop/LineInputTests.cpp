/*
 * Feeds LineInput through a pipe in pieces that do not match the line ends, and checks the lines
 * it hands over and its report of the end.
 */
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <string_view>

namespace lyrewave::test {
namespace {

// A failed assertion leaves only this function, not the test that called it; the test then fails
// at its next wait.
void write(int descriptor, std::string_view text) {
    ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(LineInput, HandsOverWholeLinesHoweverTheyArriveAndDropsAnUnfinishedOneAtTheEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor reading(ends[0]);
    FileDescriptor writing(ends[1]);
    std::vector<std::string> lines;
    int endings = 0;
    const LineInput input([&](const std::string& line) { lines.push_back(line); }, [&] { ++endings; },
                          reading.get());

    // Two lines and the start of a third in one piece, an empty line, then the rest of the third.
    write(writing.get(), "one\ntwo\nthr");
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    write(writing.get(), "ee\n\n");
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 4; }));
    write(writing.get(), "unfinished");
    // Giving up the only writing end is what ends the input, so the end is reported while
    // "unfinished" still lacks its line break.
    writing = FileDescriptor();
    ASSERT_TRUE(waitUntil([&] { return endings > 0; }));
    EXPECT_THAT(lines, testing::ElementsAre("one", "two", "three", ""));
}

} // namespace
} // namespace lyrewave::test
