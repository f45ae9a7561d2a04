#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/PlayerType.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "Platform/Async/AsyncStream.h"
#include "Platform/Base/UUID.h"
#include "Platform/Coding/PropertyList.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lyrewave {

class MprisPlayerNames;
class PlayerNotificationSource;

/// The one listener for both players' notifications in a process, while anybody subscribes to its track
/// or state stream. Each notification is turned into a track and a state and put to `adopt` (the player
/// selector's rule) on the main thread; only an adopted one reaches the subscribers: every track
/// subscriber once, then every state subscriber once.
///
/// Subscribing and ending a subscription are safe on any thread. The relays are registered, and
/// unregistered, on the main thread, and only while the box that they go into is still the hub's: a stop
/// that races a start leaves nothing registered.
class PlayerNotificationHub : public std::enable_shared_from_this<PlayerNotificationHub> {
public:
    using Adopt = std::function<bool(PlayerType, bool isPlaying)>;

    /// Bound to `PlayerSelector::shared()`; made on first use and never released.
    [[nodiscard]] static const std::shared_ptr<PlayerNotificationHub>& shared();

    [[nodiscard]] static std::shared_ptr<PlayerNotificationHub> make(Adopt adopt, MprisPlayerNames& names);

    [[nodiscard]] AsyncStream<std::optional<Track>> trackChanges();
    [[nodiscard]] AsyncStream<PlayerState> playerStateChanges();

    void startObserving();
    void stopObservingIfIdle();

    /// Parses one notification of `player`, logs it, and lets the main thread decide on it.
    void handleNotification(const PropertyList::Dictionary& userInfo, PlayerType player);
    /// Main thread.
    void publish(const std::optional<Track>& track, PlayerState state);

    /// Whether the relays are wanted now.
    [[nodiscard]] bool isObserving() const;

private:
    /// The relays of one start; what keeps them alive.
    struct ObserverBox {
        std::vector<std::unique_ptr<PlayerNotificationSource>> relays;
        ~ObserverBox();
    };

    PlayerNotificationHub(Adopt adopt, MprisPlayerNames& names) : adopt_(std::move(adopt)), names_(names) {}

    template <class T>
    AsyncStream<T> subscribe(std::map<UUID, typename AsyncStream<T>::Source> PlayerNotificationHub::* map);

    Adopt adopt_;
    MprisPlayerNames& names_;
    mutable std::mutex mutex_;
    std::map<UUID, AsyncStream<std::optional<Track>>::Source> trackContinuations_;
    std::map<UUID, AsyncStream<PlayerState>::Source> stateContinuations_;
    std::shared_ptr<ObserverBox> observers_;
};

} // namespace lyrewave
