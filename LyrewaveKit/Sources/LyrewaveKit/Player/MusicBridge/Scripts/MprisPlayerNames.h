#pragma once

#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Signal.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/Setting.h"

#include <cstdint>
#include <functional>
#include <map>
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
/// | `appleMusic` | "MprisPlayers.appleMusic" | among the running names other than Spotify's and
/// `playerctld`'s: the one that plays; of several, the one that started playing last; while none plays,
/// the one chosen before, else the one that played last, else the first sorted |
///
/// A player that pauses keeps Music's role until another starts playing or it quits. What plays is told by
/// `notePlayback` (`MprisNameDirectory` does, for the process); without it the choice is the first sorted,
/// kept while it runs. A setting matches the name itself and its instances (`<name>.instance…`). Safe on any
/// thread.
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
    /// none when it does not run. Music's default is chosen here by the rule above.
    [[nodiscard]] std::optional<std::string> resolve(PlayerType player,
                                                     const std::vector<std::string>& running);

    /// Tells whether the player of a running name plays now: first when its name gains an owner, then at
    /// each change of its state. Main thread.
    void notePlayback(const std::string& name, bool isPlaying);
    /// Tells that the player of a name quit. Main thread.
    void noteQuit(const std::string& name);
    /// Called on the main thread, after a note, when Music's default went to another name or to none.
    [[nodiscard]] Subscription observeMusicChoice(std::function<void()> observer) const;

    /// The name to open the player by when it does not run: the configured one, or Music's last choice.
    [[nodiscard]] std::optional<std::string> activationName(PlayerType player) const;

    [[nodiscard]] Duration callTimeout() const;

private:
    struct Playback {
        /// When it started playing, while it plays.
        std::optional<std::uint64_t> playingSince;
        /// When it was last seen playing; 0 for never.
        std::uint64_t lastPlayed = 0;
    };

    /// Music's default among `candidates`, which is not empty; the caller holds the lock.
    [[nodiscard]] std::string chooseMusic(const std::vector<std::string>& candidates) const;
    /// The names among `running` that may stand for Music by default.
    [[nodiscard]] std::vector<std::string> musicCandidates(const std::vector<std::string>& running) const;
    /// Chooses again among the noted names, and tells the observers of a new choice.
    void rechoose();

    Defaults defaults_;
    mutable std::mutex mutex_;
    std::optional<std::string> pinnedMusic_;
    /// The running names as noted, with what they play; counted in notes, not in time.
    std::map<std::string, Playback> playback_;
    std::uint64_t notes_ = 0;
    /// The choice among the noted names that the observers were last told of.
    std::optional<std::string> told_;
    Signal<> musicChoiceChanged_;
};

/// The main app's own defaults domain: the running bundle's, or the main app's identifier outside one.
[[nodiscard]] Defaults playerDefaults();

} // namespace lyrewave
