/*
 * Lists the permissions a manifest can name, with their JSON spellings and the texts shown for
 * them. The spellings are paired with their enumerators, but titles and summaries are found by the
 * enumerator's position, so the order must agree in three places.
 */
#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <string_view>

namespace lyrewave {

/// What a widget may read or control. Titles and summaries are shown to the user.
enum class WidgetPermission {
    // Values count from 0 and serve as indices into `titles` and `summaries`; insert or move an
    // enumerator only together with its texts.
    artwork,
    playbackControl,
    volumeControl,
    love,
    ratingControl,
    shuffleRepeatControl,
    playerActivation,
    lastFm,
    listeningHistory,
};

constexpr auto casesOf(WidgetPermission) {
    using enum WidgetPermission;
    // These texts are matched exactly against manifests, so changing one makes existing widgets'
    // permission unknown.
    return namedCases<WidgetPermission>({{artwork, "artwork"},
                                         {playbackControl, "playbackControl"},
                                         {volumeControl, "volumeControl"},
                                         {love, "love"},
                                         {ratingControl, "ratingControl"},
                                         {shuffleRepeatControl, "shuffleRepeatControl"},
                                         {playerActivation, "playerActivation"},
                                         {lastFm, "lastFm"},
                                         {listeningHistory, "listeningHistory"}});
}

namespace WidgetPermissions {

[[nodiscard]] constexpr std::string_view title(WidgetPermission permission) {
    // `volumeControl` is 2 and picks "Volume Control". The size is fixed: a tenth permission
    // without a larger array makes `at` throw.
    constexpr std::array<std::string_view, 9> titles = {
        "Album Artwork",    "Playback Control", "Volume Control", "Love & Dislike",   "Star Ratings",
        "Shuffle & Repeat", "Activate Player",  "Last.fm Data",   "Listening History"};
    return titles.at(static_cast<std::size_t>(permission));
}

[[nodiscard]] constexpr std::string_view summary(WidgetPermission permission) {
    // Too few texts for the stated size would still compile and leave the last summaries empty.
    constexpr std::array<std::string_view, 9> summaries = {
        "Display album artwork for the current track",
        "Control playback (play, pause, next, previous)",
        "Adjust volume and mute",
        "Love or dislike tracks (Apple Music only)",
        "Set star ratings (Apple Music only)",
        "Toggle shuffle and repeat modes",
        "Bring the music player to the front",
        "Access Last.fm data (user stats, top charts, track info)",
        "Read what you've listened to in Lyrewave \u2014 plays, artists, albums and when you listened"};
    return summaries.at(static_cast<std::size_t>(permission));
}

} // namespace WidgetPermissions

} // namespace lyrewave
