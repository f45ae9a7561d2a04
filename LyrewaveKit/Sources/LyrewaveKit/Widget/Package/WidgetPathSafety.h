#pragma once

#include "Platform/Files/FileError.h"

#include <string_view>

/// The tests that every name and path a widget supplies passes before it touches the disk. None of them
/// touches the disk itself. Paths compare byte by byte, as Linux looks them up.
namespace lyrewave::WidgetPathSafety {

/// A scalar below U+0020 or U+007F.
[[nodiscard]] bool containsControlCharacter(std::string_view text);

/// Not empty, no ".." anywhere (also inside a name), no leading "/" or "\", no control character.
[[nodiscard]] bool isSafeRelativePath(std::string_view text);

/// One folder or file name: not empty; no "..", "/" or "\"; no control character; neither a first nor a
/// last character that is "." or white space; and no "." as the first scalar, which would make a hidden
/// folder even when a combining mark follows it.
[[nodiscard]] bool isSafePathComponent(std::string_view text);

/// Whether the candidate, with "." and ".." components removed, is the folder or lies below it. No link is
/// resolved: callers that must not be led outside by a link resolve both sides first.
[[nodiscard]] bool isInside(const Path& candidate, const Path& folder);

} // namespace lyrewave::WidgetPathSafety
