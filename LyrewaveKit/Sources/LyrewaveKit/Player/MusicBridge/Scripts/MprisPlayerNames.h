#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Async/Instant.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/Setting.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// Which media player on the session bus stands for each `PlayerType`, from the main app's defaults:
///
/// | Player | Setting | Default |
/// |---|---|---|
/// | `spotify` | "MprisPlayers.spotify" | `org.mpris.MediaPlayer2.spotify` |
/// | `appleMusic` | "MprisPlayers.appleMusic" | the first running name, sorted, other than Spotify's and
/// `playerctld`'s, kept while it runs |
///
/// A setting matches the name itself and its instances (`<name>.instance…`). Safe on any thread.
class MprisPlayerNames {
public:
    static inline const Setting<Stored::NonEmptyText> spotifySetting{.key = "MprisPlayers.spotify"};
    static inline const Setting<Stored::NonEmptyText> appleMusicSetting{.key = "MprisPlayers.appleMusic"};
    /// Seconds that one bus call may take.
    static inline const Setting<Stored::Plain<double>> callTimeoutSetting{.key = "MprisPlayers.callTimeout",
                                                                          .absent = 5};
    static constexpr std::string_view spotifyDefault = "org.mpris.MediaPlayer2.spotify";

    /// The one of the process, over the main app's own defaults.
    [[nodiscard]] static MprisPlayerNames& shared();

    explicit MprisPlayerNames(Defaults defaults) : defaults_(std::move(defaults)) {}

    /// The configured name; none for Music without a setting.
    [[nodiscard]] std::optional<std::string> configured(PlayerType player) const;

    /// The running name that stands for the player among `running` (as `MprisPlayers` lists them), or
    /// none when it does not run. Music's default is chosen here, and kept while it stays among them.
    [[nodiscard]] std::optional<std::string> resolve(PlayerType player,
                                                     const std::vector<std::string>& running);

    /// The name to open the player by when it does not run: the configured one, or Music's last choice.
    [[nodiscard]] std::optional<std::string> activationName(PlayerType player) const;

    [[nodiscard]] Duration callTimeout() const;

private:
    Defaults defaults_;
    mutable std::mutex mutex_;
    std::optional<std::string> pinnedMusic_;
};

/// The main app's own defaults domain: the running bundle's, or the main app's identifier outside one.
[[nodiscard]] Defaults playerDefaults();

} // namespace lyrewave
