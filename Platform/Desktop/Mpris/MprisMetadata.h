#pragma once

#include "Platform/Desktop/Mpris/MprisValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// A track as a player's `Metadata` describes it, read in the forms that players use: a list field may come
/// as one text, `mpris:length` as any integer or a whole real, the id as an object path or a text. A field
/// of another kind counts as absent.
struct MprisMetadata {
    /// `mpris:trackid`.
    std::optional<std::string> trackId;
    /// `mpris:length`, in microseconds.
    std::optional<std::int64_t> length;
    /// `mpris:artUrl`.
    std::optional<std::string> artUrl;
    /// `xesam:title`.
    std::optional<std::string> title;
    /// `xesam:artist`.
    std::optional<std::vector<std::string>> artists;
    /// `xesam:album`.
    std::optional<std::string> album;
    /// `xesam:albumArtist`.
    std::optional<std::vector<std::string>> albumArtists;
    /// `xesam:genre`.
    std::optional<std::vector<std::string>> genres;
    /// `xesam:composer`.
    std::optional<std::vector<std::string>> composers;
    /// `xesam:contentCreated`, ISO 8601 as the player writes it.
    std::optional<std::string> contentCreated;
    /// `xesam:lastUsed`, ISO 8601 as the player writes it.
    std::optional<std::string> lastUsed;
    /// `xesam:useCount`.
    std::optional<std::int64_t> useCount;
    /// `xesam:userRating`, 0 to 1 where the player keeps to it.
    std::optional<double> userRating;
    /// `xesam:url`.
    std::optional<std::string> url;

    [[nodiscard]] static MprisMetadata from(const MprisMap& metadata);

    bool operator==(const MprisMetadata&) const = default;
};

/// What a player's `org.mpris.MediaPlayer2.Player` interface shows of what it plays.
struct MprisPlayback {
    /// `PlaybackStatus` as the player says it: "Playing", "Paused", "Stopped".
    std::optional<std::string> status;
    /// `Metadata`, none while the player has not shown it.
    std::optional<MprisMetadata> metadata;

    bool operator==(const MprisPlayback&) const = default;
};

} // namespace lyrewave
