#pragma once

#include "LyrewaveKit/Player/Model/Track.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The track as it travels. Only what a helper shows of a track crosses; the library details stay with
/// the main app.
struct XPCTrack {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    std::optional<std::string> albumArtist;
    /// Seconds.
    std::optional<double> duration;
    /// Base64 text in JSON.
    std::optional<Bytes> artworkData;
    std::optional<bool> isLoved;
    bool isAdvertisement = false;
    bool isLiveStream = false;
    /// Names a stored motion-artwork loop of the track.
    std::optional<std::string> motionArtworkLoopID;

    static void codingFields(auto& field, auto& self) {
        field("title", self.title);
        field("artist", self.artist);
        field("album", self.album);
        field("albumArtist", self.albumArtist);
        field("duration", self.duration);
        field("artworkData", self.artworkData);
        field("isLoved", self.isLoved);
        // Always written; older writers may leave them out.
        field.orDefault("isAdvertisement", self.isAdvertisement);
        field.orDefault("isLiveStream", self.isLiveStream);
        field("motionArtworkLoopID", self.motionArtworkLoopID);
    }

    bool operator==(const XPCTrack&) const = default;
};

[[nodiscard]] inline XPCTrack toXPC(const Track& track) {
    return {.title = track.title,
            .artist = track.artist,
            .album = track.album,
            .albumArtist = track.albumArtist,
            .duration = track.duration,
            .artworkData = track.artworkData,
            .isLoved = track.isLoved,
            .isAdvertisement = track.isAdvertisement,
            .isLiveStream = track.isLiveStream,
            .motionArtworkLoopID = std::nullopt};
}

} // namespace lyrewave
