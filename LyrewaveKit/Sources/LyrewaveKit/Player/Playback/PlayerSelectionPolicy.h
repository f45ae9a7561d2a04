#pragma once

#include "LyrewaveKit/Player/MusicBridge/PlayerSelectorPreferenceMode.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// How the current player is chosen and offered in a menu.
namespace lyrewave::PlayerSelectionPolicy {

struct MenuEntry {
    PlayerType player;
    bool isChecked;

    /// The player's raw text.
    [[nodiscard]] std::string_view id() const { return rawValue(player); }

    bool operator==(const MenuEntry&) const = default;
};

/// Whether to ignore the notification of `notifying` because a running player is pinned for the session.
[[nodiscard]] inline bool pinSuppresses(PlayerType notifying, std::optional<PlayerType> pinned,
                                        bool isPinnedRunning) {
    return pinned && isPinnedRunning && *pinned != notifying;
}

/// A player that starts playing while the current one does not takes over.
[[nodiscard]] inline bool shouldAdoptNotifyingPlayer(PlayerType notifying, bool isNotifyingPlaying,
                                                     std::optional<PlayerType> current,
                                                     bool isCurrentPlaying) {
    return !current || *current == notifying || (isNotifyingPlaying && !isCurrentPlaying);
}

/// The player to bring forward; never none.
[[nodiscard]] inline PlayerType activationTarget(std::optional<PlayerType> current,
                                                 std::optional<PlayerType> lastActive,
                                                 const PlayerSelectorPreferenceMode& preferenceMode) {
    return current.or_else([&] { return preferenceMode.preferredPlayer(); })
        .or_else([&] { return lastActive; })
        .value_or(PlayerType::appleMusic);
}

[[nodiscard]] inline std::optional<PlayerType>
playerAfterTermination(PlayerType terminated, std::optional<PlayerType> current, bool isSurvivorRunning) {
    if (!current || *current != terminated)
        return current;
    if (!isSurvivorRunning)
        return std::nullopt;
    return terminated == PlayerType::appleMusic ? PlayerType::spotify : PlayerType::appleMusic;
}

[[nodiscard]] inline bool shouldOfferSwitcher(std::span<const PlayerType> runningPlayers) {
    return runningPlayers.size() > 1;
}

/// Music.app first, then Spotify, each once, whatever the order of the list.
[[nodiscard]] inline std::vector<MenuEntry> menuEntries(std::optional<PlayerType> current,
                                                        std::span<const PlayerType> runningPlayers) {
    std::vector<MenuEntry> entries;
    for (const PlayerType player : allCases<PlayerType>())
        if (std::ranges::find(runningPlayers, player) != runningPlayers.end())
            entries.push_back({player, current == player});
    return entries;
}

} // namespace lyrewave::PlayerSelectionPolicy
