#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Desktop/Mpris/MprisMetadata.h"

#include <string>
#include <string_view>

/// How a player's MPRIS metadata reads as the replies and notifications that the bridges expect.
namespace lyrewave::MprisTrackFields {

/// Music's current-track record: 19 fields joined by "||", free text unescaped; a list field joined
/// with ", ".
[[nodiscard]] std::string musicRecord(const MprisMetadata& metadata);
/// Spotify's: `title||artist||album||albumArtist||lengthMs||uri`.
[[nodiscard]] std::string spotifyRecord(const MprisMetadata& metadata);

/// `mpris:trackid` in URI form: "spotify:track:ID" stays, "/com/spotify/track/ID" becomes it; likewise
/// `ad` and `episode`. Any other id is given as it is, none as an empty text.
[[nodiscard]] std::string spotifyURI(const MprisMetadata& metadata);

/// A date of `xesam:contentCreated` or `xesam:lastUsed` (ISO 8601) as local "YYYY-MM-DD hh:mm:ss"; a bare
/// date gets 00:00:00. Empty when it is none.
[[nodiscard]] std::string localDateText(std::string_view iso);

/// The userInfo of the player's own notification ("com.apple.Music.playerInfo" or
/// "com.spotify.client.PlaybackStateChanged"), from what the player plays.
[[nodiscard]] PropertyList::Dictionary userInfo(PlayerType player, const MprisPlayback& playback);

} // namespace lyrewave::MprisTrackFields
