/*
 * Works out which player is current and sends that choice to the open selection streams.
 * `currentPlayer()` computes it anew on each call from the override, the preference, the running
 * flags and the last active player, so no stored result can go stale. Player notifications pass
 * through `handlePlayerNotification`, which alone moves the last active player after construction
 * and stores it in the defaults. The two setters end in `publishSelection()`, and so does the quit
 * of the overriding player; a change of the running flags or of the last active player publishes
 * nothing by itself.
 */
#include "LyrewaveKit/Player/Selector/PlayerSelector.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/Selector/PlayerSelectorSettings.h"
#include "Platform/Async/Executor.h"

#include <mutex>

namespace lyrewave {

namespace {

const Logger& log = KitLoggers::playerSelector;

std::string nameOf(std::optional<PlayerType> player) {
    return player ? std::string(rawValue(*player)) : "none";
}

} // namespace

/// The selection stream's continuations. Shared with the termination handlers, which may outlive the
/// selector and run on any thread.
struct PlayerSelector::Subscribers {
    // Guards `sources`, and is held just long enough to copy, add or erase entries.
    std::mutex mutex;
    std::map<UUID, AsyncStream<std::optional<PlayerType>>::Source> sources;
};

PlayerSelector& PlayerSelector::shared() {
    static PlayerSelector* const selector =
        new PlayerSelector(playerDefaults(), PlayerRunningState::shared());
    return *selector;
}

PlayerSelector::PlayerSelector(Defaults defaults, PlayerRunningState& running)
    : defaults_(std::move(defaults)), running_(running), subscribers_(std::make_shared<Subscribers>()) {
    preferenceMode_ = PlayerSelectorSettings::preferenceMode.read(defaults_);
    // A stored text that is no player's raw value leaves the last active player empty, as if none
    // had been stored.
    if (const auto stored = PlayerSelectorSettings::lastActivePlayer.read(defaults_))
        lastActivePlayer_ = fromRawValue<PlayerType>(*stored);
    log.info("Initialized with mode: %s, lastActive: %s", preferenceMode_.description(),
             nameOf(lastActivePlayer_));
    // The running state has marked the player as quit before this runs, so the selection that it
    // publishes no longer counts that player.
    quitObserver_ = running_.observeTermination([this](PlayerType player) {
        // An empty override equals no player, so this also returns when none is set. The quit of a
        // player that does not hold the override therefore publishes nothing.
        if (sessionOverride_ != player)
            return;
        log.info("Clearing session override - %s quit", std::string(rawValue(player)));
        setSessionOverride(std::nullopt);
    });
}

PlayerSelector::~PlayerSelector() = default;

std::optional<PlayerType> PlayerSelector::currentPlayer() const {
    // A choice whose player does not run is passed over, not cleared, so it counts again as soon
    // as that player starts. Example: Spotify is preferred and only Music runs, so both tests fail
    // and the automatic choice gives Music; once Spotify starts, the next call returns Spotify.
    if (sessionOverride_ && running_.isRunning(*sessionOverride_))
        return sessionOverride_;
    if (const auto preferred = preferenceMode_.preferredPlayer(); preferred && running_.isRunning(*preferred))
        return preferred;
    return automaticPlayer();
}

std::optional<PlayerType> PlayerSelector::automaticPlayer() const {
    const bool music = running_.isRunning(PlayerType::appleMusic);
    const bool spotify = running_.isRunning(PlayerType::spotify);
    // The last active player matters only here, with both running. If just one runs, that one is
    // chosen whatever was active before.
    if (music && spotify)
        return lastActivePlayer_.value_or(PlayerType::appleMusic);
    if (music)
        return PlayerType::appleMusic;
    if (spotify)
        return PlayerType::spotify;
    return std::nullopt;
}

std::optional<PlayerType> PlayerSelector::linkTargetPlayer() const {
    return currentPlayer().or_else([this] { return lastActivePlayer_; });
}

PlayerType PlayerSelector::activationTarget() const {
    // Unlike `linkTargetPlayer`, asks the preference before the last active player: with nothing
    // running, a preferred Spotify wins over a last active Music.
    return currentPlayer()
        .or_else([this] { return preferenceMode_.preferredPlayer(); })
        .or_else([this] { return lastActivePlayer_; })
        .value_or(PlayerType::appleMusic);
}

bool PlayerSelector::handlePlayerNotification(PlayerType player, bool isPlaying) {
    const auto owner = sessionOverride_.or_else([this] { return preferenceMode_.preferredPlayer(); });
    // The owner shuts out the other player only while it runs. Otherwise the notification goes on
    // to the rules for a session without an owner.
    if (owner && running_.isRunning(*owner) && *owner != player) {
        log.debug("Ignoring %s notification - %s owns the session", std::string(rawValue(player)),
                  std::string(rawValue(*owner)));
        return false;
    }
    const auto current = currentPlayer();
    // Another player takes over only by starting to play while the current one is not playing.
    // Example: Music is current and paused; Spotify reporting that it plays is adopted, but
    // Spotify reporting a pause is refused. If Music were playing, both would be refused. The test
    // for no current player has to come first, since the later branches dereference `current`.
    if (!current || (*current != player && !currentPlayerIsPlaying_ && isPlaying)) {
        log.debug("Switched active player to: %s (isPlaying: %{bool}d)", std::string(rawValue(player)),
                  isPlaying);
    } else if (*current == player) {
        log.debug("Updated active player: %s (already current)", std::string(rawValue(player)));
    } else {
        log.debug("Ignoring %s notification - %s is current and still playing", std::string(rawValue(player)),
                  std::string(rawValue(*current)));
        return false;
    }
    lastActivePlayer_ = player;
    defaults_.set(PlayerSelectorSettings::lastActivePlayer.key, std::string(rawValue(player)));
    // Refused notifications never get here, so the flag speaks of the last adopted one. It is not
    // stored and starts as false, so after a launch a player that reports playing can take over
    // from the restored last active one, unless a running owner shuts it out.
    currentPlayerIsPlaying_ = isPlaying;
    return true;
}

// Publishes even if the mode is the one already set, whereas `setSessionOverride` stays silent on
// an equal value.
void PlayerSelector::setPreferenceMode(PreferenceMode mode) {
    preferenceMode_ = mode;
    defaults_.change([&](Defaults::Dictionary& content) {
        std::ignore = PlayerSelectorSettings::preferenceMode.write(content, preferenceMode_);
    });
    log.info("Set preference mode to: %s", preferenceMode_.description());
    publishSelection();
}

void PlayerSelector::setSessionOverride(std::optional<PlayerType> player) {
    if (player == sessionOverride_)
        return;
    // Assigned before publishing, because `publishSelection()` reads it again through
    // `currentPlayer()`.
    sessionOverride_ = player;
    log.info("Session override set to: %s", nameOf(player));
    publishSelection();
}

void PlayerSelector::publishSelection() {
    const auto current = currentPlayer();
    log.info("Publishing selection change: %s", nameOf(current));
    // The sources are copied under the lock and yielded to after its release, so that code set off
    // by a yield may take the mutex, which is not recursive. A stream that ends in between is
    // still yielded to, and the result is ignored.
    std::vector<AsyncStream<std::optional<PlayerType>>::Source> sources;
    {
        const std::scoped_lock lock(subscribers_->mutex);
        for (const auto& [identifier, source] : subscribers_->sources)
            sources.push_back(source);
    }
    for (const auto& source : sources)
        std::ignore = source.yield(current);
}

AsyncStream<std::optional<PlayerType>> PlayerSelector::selectionChanges() {
    return AsyncStream<std::optional<PlayerType>>([this](const auto& source) {
        // Lets the end of one stream remove its own entry and no other.
        const UUID identifier = UUID::random();
        {
            const std::scoped_lock lock(subscribers_->mutex);
            subscribers_->sources.emplace(identifier, source);
        }
        // Removed after the handler returns, on the main thread.
        source.onTermination([weak = std::weak_ptr(subscribers_), identifier] {
            // Both closures hold the subscribers weakly, so a removal still queued does not keep
            // them alive and does nothing once the selector has gone.
            mainExecutor()->post([weak, identifier] {
                if (const auto subscribers = weak.lock()) {
                    const std::scoped_lock lock(subscribers->mutex);
                    subscribers->sources.erase(identifier);
                }
            });
        });
    });
}

std::optional<DesktopEntry> PlayerSelector::desktopEntry(PlayerType player) {
    const auto name = MprisPlayerNames::shared().activationName(player);
    if (!name)
        return std::nullopt;
    // The name `org.mpris.MediaPlayer2.spotify` gives `spotify`. In a name without a dot, `rfind`
    // returns `npos`, which wraps to 0 when one is added, so the whole name is taken.
    std::string identifier = name->substr(name->rfind('.') + 1);
    // An instance names its player one element up.
    if (identifier.starts_with("instance") && name->size() > identifier.size() + 1) {
        // For `org.mpris.MediaPlayer2.spotify.instance42` the identifier is `instance42`; cutting
        // it and its dot leaves `org.mpris.MediaPlayer2.spotify`, whose last element is `spotify`.
        // The size test above makes sure that something is left before that dot.
        const std::string base = name->substr(0, name->size() - identifier.size() - 1);
        identifier = base.substr(base.rfind('.') + 1);
    }
    return DesktopEntry::find(identifier);
}

std::optional<std::string> PlayerSelector::appIcon(PlayerType player) const {
    const auto entry = desktopEntry(player);
    if (!entry || entry->icon.empty())
        return std::nullopt;
    return entry->icon;
}

} // namespace lyrewave
