/*
 * Fans the two players' notifications out to stream subscribers. A subscription puts its source in
 * a map and starts the relays; a relay's playback becomes a userInfo dictionary, then a track and
 * a state, and is posted to the main thread, where adopt_ decides whether publish yields it. One
 * mutex guards both maps and observers_, and is not held while adopt_ or a source's yield runs.
 * When both maps are empty the box of relays is detached, and a later subscription starts a fresh
 * one.
 */
#include "LyrewaveKit/Player/Notifications/PlayerNotificationHub.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "LyrewaveKit/Player/Notifications/PlayerNotificationSource.h"
#include "LyrewaveKit/Player/Selector/PlayerSelector.h"
#include "Platform/Async/Executor.h"

namespace lyrewave {

// Defaulted here, where PlayerNotificationSource is complete: the header only forward-declares it,
// and destroying the unique_ptr relays needs the full type.
PlayerNotificationHub::ObserverBox::~ObserverBox() = default;

const std::shared_ptr<PlayerNotificationHub>& PlayerNotificationHub::shared() {
    // The pointer is held on the heap and not deleted, so the hub stays valid while other statics
    // are destroyed at exit.
    static const auto* const hub = new std::shared_ptr<PlayerNotificationHub>(make(
        [](PlayerType player, bool isPlaying) {
            return PlayerSelector::shared().handlePlayerNotification(player, isPlaying);
        },
        MprisPlayerNames::shared()));
    return *hub;
}

std::shared_ptr<PlayerNotificationHub> PlayerNotificationHub::make(Adopt adopt, MprisPlayerNames& names) {
    return std::shared_ptr<PlayerNotificationHub>(new PlayerNotificationHub(std::move(adopt), names));
}

template <class T>
AsyncStream<T> PlayerNotificationHub::subscribe(
    std::map<UUID, typename AsyncStream<T>::Source> PlayerNotificationHub::* map) {
    return AsyncStream<T>([this, map](const typename AsyncStream<T>::Source& source) {
        const UUID identifier = UUID::random();
        {
            const std::scoped_lock lock(mutex_);
            (this->*map).emplace(identifier, source);
        }
        // Comes after the source is in the map, so that a concurrent stopObservingIfIdle finds it
        // and leaves the relays alone, and after the lock's scope, since startObserving takes the
        // same non-recursive mutex.
        startObserving();
        source.onTermination([weak = weak_from_this(), map, identifier] {
            const auto hub = weak.lock();
            if (!hub)
                return;
            {
                const std::scoped_lock lock(hub->mutex_);
                ((*hub).*map).erase(identifier);
            }
            hub->stopObservingIfIdle();
        });
    });
}

AsyncStream<std::optional<Track>> PlayerNotificationHub::trackChanges() {
    return subscribe<std::optional<Track>>(&PlayerNotificationHub::trackContinuations_);
}

AsyncStream<PlayerState> PlayerNotificationHub::playerStateChanges() {
    return subscribe<PlayerState>(&PlayerNotificationHub::stateContinuations_);
}

void PlayerNotificationHub::startObserving() {
    std::shared_ptr<ObserverBox> box;
    {
        const std::scoped_lock lock(mutex_);
        if (observers_)
            return;
        // Set before the relays exist, so a second start returns early. The box's identity also
        // marks this start: if a stop and a new start come before the posted task runs, observers_
        // is a different box and the task registers nothing.
        box = observers_ = std::make_shared<ObserverBox>();
    }
    mainExecutor()->post([weak = weak_from_this(), box] {
        const auto hub = weak.lock();
        if (!hub)
            return;
        const std::scoped_lock lock(hub->mutex_);
        // A stop that came first has detached this box: it stays empty.
        if (hub->observers_ != box)
            return;
        for (const PlayerType player : {PlayerType::appleMusic, PlayerType::spotify})
            box->relays.push_back(std::make_unique<PlayerNotificationSource>(
                player,
                [weak, player](const MprisPlayback& playback) {
                    // The hub owns the relays through the box, so a strong pointer in this handler
                    // would form a cycle and keep both alive.
                    if (const auto relayed = weak.lock())
                        relayed->handleNotification(MprisTrackFields::userInfo(player, playback), player);
                },
                hub->names_));
    });
}

void PlayerNotificationHub::stopObservingIfIdle() {
    std::shared_ptr<ObserverBox> box;
    {
        const std::scoped_lock lock(mutex_);
        // Both maps must be empty: the end of the last track stream leaves the relays running
        // while a state stream remains.
        if (!trackContinuations_.empty() || !stateContinuations_.empty() || !observers_)
            return;
        box = std::exchange(observers_, nullptr);
    }
    // The relays end on the main thread, where they were registered.
    mainExecutor()->post([box = std::move(box)]() mutable { box.reset(); });
}

bool PlayerNotificationHub::isObserving() const {
    const std::scoped_lock lock(mutex_);
    return observers_ != nullptr;
}

void PlayerNotificationHub::handleNotification(const PropertyList::Dictionary& userInfo, PlayerType player) {
    PlayerState state = PlayerState::unknown;
    std::optional<std::string> stateText;
    // A missing or non-string entry, or a text other than the three below, leaves the state
    // unknown, which adopt_ is told as not playing.
    if (const auto found = userInfo.find("Player State"); found != userInfo.end())
        if (const auto* text = found->second.getIf<std::string>()) {
            stateText = *text;
            if (*text == "Playing")
                state = PlayerState::playing;
            else if (*text == "Paused")
                state = PlayerState::paused;
            else if (*text == "Stopped")
                state = PlayerState::stopped;
        }
    std::optional<Track> track = player == PlayerType::spotify ? Track::fromSpotifyUserInfo(&userInfo)
                                                               : Track::fromUserInfo(&userInfo);
    KitLoggers::musicPlayerClient.debug("Notification from %s: %s, state: %s", std::string(rawValue(player)),
                                        track ? track->title : std::string("nil"),
                                        stateText.value_or("unknown"));
    mainExecutor()->post([weak = weak_from_this(), player, state, track = std::move(track)] {
        const auto hub = weak.lock();
        if (!hub || !hub->adopt_(player, state == PlayerState::playing))
            return;
        hub->publish(track, state);
    });
}

void PlayerNotificationHub::publish(const std::optional<Track>& track, PlayerState state) {
    // Sources are copied under the lock and yielded to after it, because the termination handler
    // takes the same mutex and would deadlock if it ran inside a yield. A subscription that ends
    // in between may therefore still be yielded to.
    std::vector<AsyncStream<std::optional<Track>>::Source> tracks;
    std::vector<AsyncStream<PlayerState>::Source> states;
    {
        const std::scoped_lock lock(mutex_);
        for (const auto& [identifier, source] : trackContinuations_)
            tracks.push_back(source);
        for (const auto& [identifier, source] : stateContinuations_)
            states.push_back(source);
    }
    for (const auto& source : tracks)
        std::ignore = source.yield(track);
    for (const auto& source : states)
        std::ignore = source.yield(state);
}

} // namespace lyrewave
