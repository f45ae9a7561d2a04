/*
 * Tells a loop's file name from other text by its length, its ending and each character before the
 * ending.
 */
#include "MotionArtworkLoopStore.h"

#include <algorithm>

namespace lyrewave::MotionArtworkLoopStore {

bool isValidFileName(std::string_view name) {
    constexpr std::string_view extension = ".mp4";
    constexpr std::size_t digits = 32;
    // The length must be exactly 36, so the digits and the extension neither overlap nor leave a
    // gap.
    return name.size() == digits + extension.size() && name.ends_with(extension) &&
           std::ranges::all_of(name.substr(0, digits),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace lyrewave::MotionArtworkLoopStore
