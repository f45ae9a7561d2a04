/*
 * Checks which names pass as stored loop files, by running a table of accepted and refused names
 * through one static validator.
 */
#include "LyrewaveKit/Artwork/MotionArtworkLoopStore.h"

#include <gtest/gtest.h>

namespace lyrewave {
namespace {

TEST(MotionArtworkLoopStore, NamesAreThirtyTwoLowerCaseHexDigitsAndMp4) {
    // Each refused name breaks the pattern in its own way. The one with a percent sign has 32
    // characters before the extension, so only that sign rules it out.
    const std::pair<std::string_view, bool> cases[] = {
        {"0123456789abcdef0123456789abcdef.mp4", true},  {"0123456789ABCDEF0123456789abcdef.mp4", false},
        {"0123456789abcdef0123456789abcde.mp4", false},  {"0123456789abcdef0123456789abcdef0.mp4", false},
        {"0123456789abcdef0123456789abcdef.mov", false}, {"0123456789abcdef0123456789abcdef.MP4", false},
        {"0123456789abcdef0123456789abcdeg.mp4", false}, {"../456789abcdef0123456789abcdef.mp4", false},
        {"%30123456789abcdef0123456789abcd.mp4", false}, {"", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(MotionArtworkLoopStore::isValidFileName(name), valid) << name;
}

} // namespace
} // namespace lyrewave
