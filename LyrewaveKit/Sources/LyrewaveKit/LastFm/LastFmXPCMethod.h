#pragma once

#include "Platform/Base/Enum.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The typed Last.fm operations that a helper can ask the main app for.
enum class LastFmXPCMethod {
    getUserInfo,
    getTopAlbums,
    getTopArtists,
    getTopTracks,
    getRecentTracks,
    getTrackInfo,
    getArtistInfo,
    loveTrack,
    unloveTrack,
};

constexpr auto casesOf(LastFmXPCMethod) {
    using enum LastFmXPCMethod;
    return namedCases<LastFmXPCMethod>({
        {getUserInfo, "getUserInfo"},
        {getTopAlbums, "getTopAlbums"},
        {getTopArtists, "getTopArtists"},
        {getTopTracks, "getTopTracks"},
        {getRecentTracks, "getRecentTracks"},
        {getTrackInfo, "getTrackInfo"},
        {getArtistInfo, "getArtistInfo"},
        {loveTrack, "loveTrack"},
        {unloveTrack, "unloveTrack"},
    });
}

} // namespace lyrewave
