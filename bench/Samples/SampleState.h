#pragma once

#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"

#include <cstddef>

namespace lyrewave::bench {

/// A playing track's state as the benches send it: ordinary texts, and `artworkBytes` of artwork whose
/// bytes vary as those of a compressed image do, none when zero.
[[nodiscard]] LyrewavePlayerState sampleState(std::size_t artworkBytes);

} // namespace lyrewave::bench
