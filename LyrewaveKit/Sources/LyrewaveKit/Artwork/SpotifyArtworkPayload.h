#pragma once

#include "Platform/Http/WebURL.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The reply of Spotify's "artworkURL" script: the track's URI and the artwork's URL, joined by "||".
namespace lyrewave::SpotifyArtworkPayload {

/// The URL, only when the first field names "spotify:track:" followed by exactly `expectedTrackID` (spaces
/// and tabs trimmed, not line breaks), and the second is a URL that artwork may come from.
[[nodiscard]] std::optional<WebURL> artworkURL(std::string_view reply, std::string_view expectedTrackID);

/// The URL in the second field of an artwork reply's fields (at least two), without looking at the first:
/// none for an empty text, "missing value", text that is no URL, or a URL other than https with a host.
[[nodiscard]] std::optional<WebURL> artworkURLFromParts(const std::vector<std::string>& parts);

} // namespace lyrewave::SpotifyArtworkPayload
