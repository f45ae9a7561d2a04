#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string_view>

namespace lyrewave {

/// Where a widget page may navigate: blank pages and its own bundle's files, nothing else.
namespace WidgetNavigationPolicy {

enum class Decision { allow, cancel };

/// A file URL is decoded and its dot segments removed before it is compared with the bundle folder, so
/// "%2e%2e" climbs out as ".." would and is cancelled. Dot segments go as a browser removes them, where
/// ".." after an empty segment ("a//..") takes away only that segment. A file URL naming another host is
/// cancelled.
[[nodiscard]] Decision decision(const std::optional<std::string_view>& url, const Path& bundle);

} // namespace WidgetNavigationPolicy

} // namespace lyrewave
