#pragma once

#include "Platform/Files/FileError.h"

#include <string>

namespace lyrewave::test {

/// What a player reads from a sound file's tags.
struct WavTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string genre;
};

/// Writes a quiet tone as 16-bit mono PCM, with the tags in a RIFF `LIST`/`INFO` chunk (INAM, IART, IPRD,
/// IGNR).
void writeWav(const Path& path, const WavTags& tags, double seconds);

} // namespace lyrewave::test
