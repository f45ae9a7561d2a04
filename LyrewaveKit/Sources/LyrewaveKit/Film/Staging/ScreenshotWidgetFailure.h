#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string>
#include <string_view>

/// The marker by which the widget helper tells why it could not get a screenshot's widget ready: a
/// UTF-8 text beside a file of the caller's choosing, named after it with ".failed" appended. None of
/// these operations throws.
namespace lyrewave::ScreenshotWidgetFailure {

/// The path with ".failed" appended to its last component.
[[nodiscard]] Path markerPath(const Path& path);

/// Replaces the marker with the reason, in one step; a marker that cannot be written is left as it was.
void record(std::string_view reason, const Path& path) noexcept;

/// Removes the marker, if there is one.
void clear(const Path& path) noexcept;

/// The marker's text without white space or line breaks at either end; nothing when the marker is
/// missing, unreadable or holds nothing else.
[[nodiscard]] std::optional<std::string> reason(const Path& path);

/// The complaint about a widget helper that did not report ready within `seconds` (written whole, the
/// fraction dropped), with the recorded reason or a guess at why there is none.
[[nodiscard]] std::string timeoutMessage(double seconds, const std::optional<std::string>& reason);

} // namespace lyrewave::ScreenshotWidgetFailure
