/*
 * Turns the user info of a player's notification into a Track, with one reader for Music and one
 * for Spotify. Both fetch values through the typed lookups below, so a missing key and a value of
 * the wrong kind look alike. Each gives nothing when the names it needs are absent, and otherwise
 * leaves unknown fields unset.
 */
#include "LyrewaveKit/Player/Model/Track.h"

namespace lyrewave {
namespace {

/// A value of another kind counts as missing.
std::optional<std::string> text(const PropertyList::Dictionary& userInfo, std::string_view key) {
    const auto member = userInfo.find(key);
    if (member == userInfo.end())
        return std::nullopt;
    if (const auto* value = member->second.getIf<std::string>())
        return *value;
    return std::nullopt;
}

std::optional<double> number(const PropertyList::Dictionary& userInfo, std::string_view key) {
    const auto member = userInfo.find(key);
    if (member == userInfo.end())
        return std::nullopt;
    // A number may arrive as a real or an integer; both are accepted and become a double.
    if (const auto* value = member->second.getIf<double>())
        return *value;
    if (const auto* value = member->second.getIf<std::int64_t>())
        return static_cast<double>(*value);
    return std::nullopt;
}

// The three longer prefixes all begin with uriPrefix, so an advertisement, track or episode also
// passes the test for a URI.
constexpr std::string_view advertisementPrefix = "spotify:ad:";
constexpr std::string_view trackPrefix = "spotify:track:";
constexpr std::string_view episodePrefix = "spotify:episode:";
constexpr std::string_view uriPrefix = "spotify:";

} // namespace

std::optional<Track> Track::fromUserInfo(const PropertyList::Dictionary* userInfo) {
    if (!userInfo)
        return std::nullopt;
    auto title = text(*userInfo, "Name");
    auto artist = text(*userInfo, "Artist");
    // An empty title is accepted, an empty artist is not.
    if (!title || !artist || artist->empty())
        return std::nullopt;
    Track track{.title = std::move(*title),
                .artist = std::move(*artist),
                .album = text(*userInfo, "Album"),
                .albumArtist = text(*userInfo, "Album Artist")};
    // Music.app reports milliseconds, but some versions seconds. Up to 30000 the number is taken as
    // seconds, so a track shorter than 30 s that comes in milliseconds reads as far too long.
    if (const auto totalTime = number(*userInfo, "Total Time"))
        track.duration = *totalTime > 30000 ? *totalTime / 1000 : *totalTime;
    return track;
}

std::optional<Track> Track::fromSpotifyUserInfo(const PropertyList::Dictionary* userInfo) {
    if (!userInfo)
        return std::nullopt;
    // Missing and empty names become the same empty string, so one test covers both.
    std::string name = text(*userInfo, "Name").value_or("");
    std::string artist = text(*userInfo, "Artist").value_or("");
    const std::optional<std::string> trackID = text(*userInfo, "Track ID");

    Track track;
    if (trackID && trackID->starts_with(advertisementPrefix)) {
        track.title = name.empty() ? "Advertisement" : std::move(name);
        track.artist = artist.empty() ? "Spotify" : std::move(artist);
        track.isAdvertisement = true;
    } else {
        if (name.empty() || artist.empty())
            return std::nullopt;
        track.title = std::move(name);
        track.artist = std::move(artist);
    }
    track.album = text(*userInfo, "Album");
    // Always divided, with no threshold as for Music: 215500 becomes 215.5 seconds.
    if (const auto duration = number(*userInfo, "Duration"))
        track.duration = *duration / 1000;

    if (trackID) {
        // The size test keeps a bare prefix from giving an empty ID. For "spotify:track:abc" the
        // ID is "abc"; for "spotify:track:" it stays unset, though the kind is still "song" and
        // the URI is stored.
        if (trackID->starts_with(trackPrefix) && trackID->size() > trackPrefix.size())
            track.spotifyTrackID = trackID->substr(trackPrefix.size());
        if (trackID->starts_with(episodePrefix))
            track.mediaKind = "podcast";
        else if (trackID->starts_with(trackPrefix))
            track.mediaKind = "song";
        if (trackID->starts_with(uriPrefix))
            track.spotifyURI = *trackID;
    }
    return track;
}

} // namespace lyrewave
