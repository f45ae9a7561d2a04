#pragma once

#include "Platform/Coding/PropertyList.h"
#include "Platform/Desktop/Mpris/MprisValue.h"

#include <optional>
#include <string>

/// How a player's MPRIS metadata reads as the replies and notifications that the bridges expect.
namespace lyrewave::MprisTrackFields {

/// A text field, or a list field joined with ", "; empty when absent.
[[nodiscard]] std::string text(const MprisMap& metadata, std::string_view key);
/// `mpris:length` in microseconds, in any integer or real form.
[[nodiscard]] std::optional<std::int64_t> lengthMicroseconds(const MprisMap& metadata);

/// Music's current-track record: 19 fields joined by "||", free text unescaped.
[[nodiscard]] std::string musicRecord(const MprisMap& metadata);
/// Spotify's: `title||artist||album||albumArtist||lengthMs||uri`.
[[nodiscard]] std::string spotifyRecord(const MprisMap& metadata);

/// `mpris:trackid` in URI form: "spotify:track:ID" stays, "/com/spotify/track/ID" becomes it; likewise
/// `ad` and `episode`. Any other id is given as it is.
[[nodiscard]] std::string spotifyURI(const MprisMap& metadata);

/// A date of `xesam:contentCreated` or `xesam:lastUsed` (ISO 8601) as local "YYYY-MM-DD hh:mm:ss"; a bare
/// date gets 00:00:00. Empty when it is none.
[[nodiscard]] std::string localDateText(std::string_view iso);

/// The userInfo of the player's notification, from `Metadata` and `PlaybackStatus`.
[[nodiscard]] PropertyList::Dictionary musicUserInfo(const MprisMap& player);
[[nodiscard]] PropertyList::Dictionary spotifyUserInfo(const MprisMap& player);

} // namespace lyrewave::MprisTrackFields
