#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/MusicBridge/PlayerSelectorPreferenceMode.h"
#include "LyrewaveKit/Player/Selector/PlayerRunningState.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Base/UUID.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Launch/DesktopEntry.h"

#include <map>
#include <memory>
#include <optional>

namespace lyrewave {

/// Which player is current: the session override, else the preferred player, while it runs; else the
/// automatic choice from the running players and the last active one. Decides which player notifications
/// are adopted, and publishes changes of the selection made by the preference and the override.
/// Confined to the main thread; one per process, made on first use.
class PlayerSelector {
public:
    using PreferenceMode = PlayerSelectorPreferenceMode;

    [[nodiscard]] static PlayerSelector& shared();

    PlayerSelector(Defaults defaults, PlayerRunningState& running);
    PlayerSelector(const PlayerSelector&) = delete;
    PlayerSelector& operator=(const PlayerSelector&) = delete;
    ~PlayerSelector();

    [[nodiscard]] const PreferenceMode& preferenceMode() const { return preferenceMode_; }
    [[nodiscard]] std::optional<PlayerType> lastActivePlayer() const { return lastActivePlayer_; }
    [[nodiscard]] std::optional<PlayerType> sessionOverride() const { return sessionOverride_; }

    [[nodiscard]] std::optional<PlayerType> currentPlayer() const;
    [[nodiscard]] std::optional<PlayerType> automaticPlayer() const;
    /// The current player, else the last active one.
    [[nodiscard]] std::optional<PlayerType> linkTargetPlayer() const;
    /// The current player, else the preferred one, else the last active one, else Music.
    [[nodiscard]] PlayerType activationTarget() const;

    /// Whether to pass on a notification of `player`; an adopted one makes it the last active player.
    bool handlePlayerNotification(PlayerType player, bool isPlaying);

    void setPreferenceMode(PreferenceMode mode);
    void setSessionOverride(std::optional<PlayerType> player);
    void publishSelection();

    /// A new subscription: the selection at each later publication.
    [[nodiscard]] AsyncStream<std::optional<PlayerType>> selectionChanges();

    /// The `Icon=` of the player's desktop entry, a theme's icon name or a path; none without an entry.
    [[nodiscard]] std::optional<std::string> appIcon(PlayerType player) const;

    /// The player's desktop entry: the one named by the last element of its bus name.
    [[nodiscard]] static std::optional<DesktopEntry> desktopEntry(PlayerType player);

private:
    Defaults defaults_;
    PlayerRunningState& running_;
    PreferenceMode preferenceMode_ = PreferenceMode::automatic();
    std::optional<PlayerType> lastActivePlayer_;
    bool currentPlayerIsPlaying_ = false;
    std::optional<PlayerType> sessionOverride_;
    struct Subscribers;
    std::shared_ptr<Subscribers> subscribers_;
    Subscription quitObserver_;
};

} // namespace lyrewave
