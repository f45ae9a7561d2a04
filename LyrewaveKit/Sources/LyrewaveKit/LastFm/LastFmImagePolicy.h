#pragma once

#include "Platform/Http/WebURL.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

/// Which images widget pages may load: https on Last.fm's image hosts, within a size and of four types.
namespace lyrewave::LastFmImagePolicy {

/// Bytes of the URL's text.
inline constexpr std::size_t maxURLLength = 2048;
/// Bytes of image data.
inline constexpr std::size_t maxBytes = 1'048'576;
inline const std::set<std::string, std::less<>> allowedMimeTypes{"image/jpeg", "image/png", "image/gif",
                                                                 "image/webp"};

/// The image hosts of the settings, in lower case, read once.
[[nodiscard]] const std::set<std::string, std::less<>>& allowedHosts();

/// The URL of a text that is short enough and `isAllowed`.
[[nodiscard]] std::optional<WebURL> allowedURL(std::string_view text);
/// https, an allowed host (decoded, ignoring case), no user or password, no port but 443.
[[nodiscard]] bool isAllowed(const WebURL& url);

} // namespace lyrewave::LastFmImagePolicy
