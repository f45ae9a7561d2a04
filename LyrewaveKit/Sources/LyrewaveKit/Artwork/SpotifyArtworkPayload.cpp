/*
 * Turns a script's reply into an artwork URL in two stages: the reply is cut into fields and the
 * track in the first is matched, then the second is parsed and put to the artwork URL rule. The
 * first check that fails ends the work with no URL.
 */
#include "LyrewaveKit/Artwork/SpotifyArtworkPayload.h"

#include "LyrewaveKit/Artwork/ArtworkURLSecurity.h"

namespace lyrewave::SpotifyArtworkPayload {

namespace {

// The result is a view into `text` and must not outlive it.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    // For blanks alone `first` is npos, and substr would throw.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "a||b" gives two fields, "a||" gives "a" and an empty one, and an empty reply gives one empty
// field.
std::vector<std::string> fields(std::string_view reply) {
    std::vector<std::string> parts;
    for (;;) {
        const auto separator = reply.find("||");
        parts.emplace_back(reply.substr(0, separator));
        // Must come before the prefix is removed, since npos + 2 wraps round to 1.
        if (separator == std::string_view::npos)
            return parts;
        reply.remove_prefix(separator + 2);
    }
}

} // namespace

std::optional<WebURL> artworkURL(std::string_view reply, std::string_view expectedTrackID) {
    const std::vector<std::string> parts = fields(reply);
    if (parts.size() < 2)
        return std::nullopt;
    constexpr std::string_view trackPrefix = "spotify:track:";
    const std::string_view uri = trimmed(parts[0]);
    if (!uri.starts_with(trackPrefix))
        return std::nullopt;
    const std::string_view identifier = uri.substr(trackPrefix.size());
    // Without the check for emptiness, an empty expected ID would match a bare prefix.
    if (identifier.empty() || identifier != expectedTrackID)
        return std::nullopt;
    return artworkURLFromParts(parts);
}

std::optional<WebURL> artworkURLFromParts(const std::vector<std::string>& parts) {
    if (parts.size() < 2)
        return std::nullopt;
    const std::string_view text = trimmed(parts[1]);
    if (text.empty() || text == "missing value")
        return std::nullopt;
    auto url = WebURL::parse(text);
    if (!url || !ArtworkURLSecurity::isAllowed(*url))
        return std::nullopt;
    return url;
}

} // namespace lyrewave::SpotifyArtworkPayload
