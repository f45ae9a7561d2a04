#pragma once

#include <string_view>

/// Where media players meet on the session bus.
namespace lyrewave::MprisNames {

/// Every player owns a name that starts so; a second instance adds `.instance<pid>` to its name.
inline constexpr std::string_view prefix = "org.mpris.MediaPlayer2.";
inline constexpr std::string_view objectPath = "/org/mpris/MediaPlayer2";
/// `Raise`, `Quit`; `CanRaise`, `Identity`, `DesktopEntry`, `HasTrackList`, ...
inline constexpr std::string_view rootInterface = "org.mpris.MediaPlayer2";
/// `PlayPause`, `Next`, `SetPosition`, ...; `PlaybackStatus`, `Metadata`, `Position`, `Volume`, ...
inline constexpr std::string_view playerInterface = "org.mpris.MediaPlayer2.Player";
/// `GetTracksMetadata`; `Tracks`.
inline constexpr std::string_view trackListInterface = "org.mpris.MediaPlayer2.TrackList";

/// Whether `name` is `configured` itself or one of its instances (`<configured>.instance…`).
[[nodiscard]] constexpr bool isInstanceOf(std::string_view name, std::string_view configured) {
    constexpr std::string_view instance = ".instance";
    return !configured.empty() && name.starts_with(configured) &&
           (name.size() == configured.size() || name.substr(configured.size()).starts_with(instance));
}

} // namespace lyrewave::MprisNames
