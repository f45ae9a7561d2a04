#pragma once

#include <string_view>

/// The store of motion-artwork loops, one file per loop.
namespace lyrewave::MotionArtworkLoopStore {

/// The names under which loops are kept: 32 lower-case hexadecimal digits and ".mp4".
[[nodiscard]] bool isValidFileName(std::string_view name);

} // namespace lyrewave::MotionArtworkLoopStore
