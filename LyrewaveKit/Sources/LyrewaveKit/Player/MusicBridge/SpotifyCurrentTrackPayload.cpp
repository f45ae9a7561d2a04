/*
 * Turns one delimited reply about Spotify's current track into a Track. The reply is split by the
 * helper that Music's payload uses, then checked, then its length and URI are interpreted. An
 * advertisement is recognised first, because it relaxes the check on empty title and artist.
 */
#include "LyrewaveKit/Player/MusicBridge/SpotifyCurrentTrackPayload.h"

#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"

#include <algorithm>
#include <charconv>

namespace lyrewave::SpotifyCurrentTrackPayload {

std::optional<Track> parse(std::string_view reply) {
    const auto parts = MusicCurrentTrackPayload::fields(reply);
    if (parts.size() < 5)
        return std::nullopt;
    const bool isAdvertisement = parts.size() >= 6 && parts[5].starts_with("spotify:ad:");
    if (!isAdvertisement && (parts[0].empty() || parts[1].empty()))
        return std::nullopt;

    std::string length = parts[4];
    // from_chars accepts only a dot as decimal separator, so "215000,5" becomes "215000.5" and
    // gives 215.0005 seconds.
    std::ranges::replace(length, ',', '.');
    double milliseconds = 0;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), milliseconds);
    // A number followed by other text, such as "12abc", would parse as 12; requiring the whole
    // field to be consumed turns it into 0, which leaves the duration unset.
    if (length.empty() || error != std::errc() || end != length.data() + length.size())
        milliseconds = 0;
    const double seconds = milliseconds / 1000;

    Track track{.title = parts[0].empty() && isAdvertisement ? "Advertisement" : parts[0],
                .artist = parts[1].empty() && isAdvertisement ? "Spotify" : parts[1]};
    track.album = parts[2].empty() ? std::nullopt : std::optional(parts[2]);
    track.albumArtist = parts[3].empty() ? std::nullopt : std::optional(parts[3]);
    track.duration = seconds > 0 ? std::optional(seconds) : std::nullopt;
    track.isAdvertisement = isAdvertisement;
    if (parts.size() >= 6) {
        const std::string& uri = parts[5];
        constexpr std::string_view trackPrefix = "spotify:track:";
        // A bare prefix carries no ID, so spotifyTrackID stays unset, though the URI and media
        // kind are still filled in.
        if (uri.starts_with(trackPrefix) && uri.size() > trackPrefix.size())
            track.spotifyTrackID = uri.substr(trackPrefix.size());
        if (uri.starts_with("spotify:"))
            track.spotifyURI = uri;
        if (uri.starts_with("spotify:episode:"))
            track.mediaKind = "podcast";
        else if (uri.starts_with(trackPrefix))
            track.mediaKind = "song";
    }
    return track;
}

} // namespace lyrewave::SpotifyCurrentTrackPayload
