#pragma once

#include "Platform/Http/WebURL.h"

#include <functional>
#include <optional>
#include <string_view>

namespace lyrewave {

/// The one redirect rule of every widget transfer: stay within the origin the transfer started from.
namespace WidgetTransportOriginPolicy {

/// The port written in the URL, else 80 for http and 443 for https; nothing for another scheme.
[[nodiscard]] std::optional<int> effectivePort(const WebURL& url);

/// Whether both are absolute URLs with a host, and share scheme, host and effective port (two URLs
/// without an effective port share it).
[[nodiscard]] bool isSameOrigin(std::string_view first, std::string_view second);
[[nodiscard]] bool isSameOrigin(const WebURL& first, const WebURL& second);

/// The redirect answer of a transfer that started at `origin`: every hop is judged against `origin`
/// itself, never against the hop before.
[[nodiscard]] std::function<bool(const WebURL& target)> redirectsWithin(WebURL origin);

} // namespace WidgetTransportOriginPolicy

} // namespace lyrewave
