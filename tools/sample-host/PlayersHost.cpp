#include "PlayersHost.h"

#include "HostPorts.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/Player/Model/XPCPlayerCapabilities.h"
#include "LyrewaveKit/Player/Model/XPCPlayerState.h"
#include "LyrewaveKit/Player/Model/XPCPlayerType.h"
#include "LyrewaveKit/Player/Model/XPCRepeatMode.h"
#include "LyrewaveKit/Player/Model/XPCTrack.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"

namespace lyrewave::sample {

PlayersHost::PlayersHost() : client_(dependency<MusicPlayerClientKey>()) {
    state_.timestamp = Date::now();
    const MusicPlayerClient client = client_;
    volume_ = VolumeWriter::make([client](std::int64_t volume) { return client.setVolume(volume); },
                                 [client] { return client.volume(); });
}

PlayersHost::~PlayersHost() = default;

void PlayersHost::start() {
    server_.handler(MainPortMessages::requestState).callback =
        [this]() -> std::optional<LyrewavePlayerState> {
        const std::scoped_lock lock(mutex_);
        return state_;
    };
    server_.handler(MainPortMessages::performAction).callback = [this](LyrewaveAction action) {
        std::ignore = spawn(mainExecutor(), [this, action] { return perform(action); });
    };
    server_.handler(MainPortMessages::setVolume).callback = [this](std::int64_t volume) {
        record("volume " + std::to_string(volume));
        volume_->set(volume);
    };
    server_.handler(LockScreenMessages::hello).callback =
        [](LockScreenAddOnHello hello) -> Task<LockScreenAddOnConfiguration> {
        record("hello version=" + hello.addOnVersion);
        co_return LockScreenAddOnConfiguration{.isEnabled = true, .minimumAddOnVersion = "1.0"};
    };
    startServing(server_);
    tracks_ = spawn(mainExecutor(), [this] { return follow(); });
    states_ = spawn(mainExecutor(), [this] { return followStates(); });
    selection_ = spawn(mainExecutor(), [this] { return followSelection(); });
    reading_ = spawn(mainExecutor(), [this]() -> Task<> {
        co_await client_.initializeActivePlayer();
        refresh(true);
    });
    announceReady();
}

void PlayersHost::quit() {
    stopServing(server_);
}

Task<> PlayersHost::follow() {
    auto changes = client_.trackChanges();
    while (co_await changes.next())
        refresh(false);
}

Task<> PlayersHost::followStates() {
    auto changes = client_.playerStateChanges();
    while (co_await changes.next())
        refresh(false);
}

Task<> PlayersHost::followSelection() {
    auto changes = client_.playerSelectionChanges();
    while (co_await changes.next())
        refresh(true);
}

void PlayersHost::refresh(bool isWhole) {
    isWholeAgain_ = isWholeAgain_ || isWhole;
    if (isReading_) {
        isReadingAgain_ = true;
        return;
    }
    isReading_ = true;
    std::ignore = spawn(mainExecutor(), [this]() -> Task<> {
        do {
            isReadingAgain_ = false;
            co_await read(std::exchange(isWholeAgain_, false));
        } while (isReadingAgain_);
        isReading_ = false;
    });
}

Task<> PlayersHost::read(bool isWhole) {
    LyrewavePlayerState state;
    {
        const std::scoped_lock lock(mutex_);
        state = state_;
    }
    state.track.reset();
    state.repeatMode.reset();
    const auto player = co_await client_.currentPlayerType();
    if (player) {
        state.playerType = toXPC(*player);
        const auto track = co_await client_.currentTrack();
        if (track)
            state.track = toXPC(*track);
        state.playerState = toXPC(co_await client_.playerState());
        state.playerPosition = co_await client_.playerPosition();
        state.timestamp = Date::now();
        // A player's announcement is of its track and state; the rest is read again after a command, a new
        // selection and at the start.
        if (isWhole || player != lastPlayer_) {
            state.volume = co_await client_.volume();
            state.shuffleEnabled = co_await client_.isShuffleEnabled();
            repeat_ = co_await client_.repeatMode();
            state.capabilities = toXPC(co_await client_.capabilities());
            lastPlayer_ = player;
        }
        if (repeat_)
            state.repeatMode = toXPC(*repeat_);
        state.isLoved = track ? track->isLoved : std::nullopt;
    } else {
        state = LyrewavePlayerState();
        state.playerState = XPCPlayerState::stopped;
        state.timestamp = Date::now();
        lastPlayer_.reset();
    }
    {
        const std::scoped_lock lock(mutex_);
        state_ = state;
    }
    record("state " + std::to_string(static_cast<int>(state.playerState)) + " " +
           (state.track ? state.track->title : std::string("-")));
    DarwinNotifications::post(LyrewaveDarwinNotification::playerStateChanged);
}

Task<> PlayersHost::perform(LyrewaveAction action) {
    record(std::string("action ") + std::string(caseName(action)));
    switch (action) {
    case LyrewaveAction::playPause:
        co_await client_.playPause();
        break;
    case LyrewaveAction::nextTrack:
        co_await client_.nextTrack();
        break;
    case LyrewaveAction::previousTrack:
        co_await client_.previousTrack();
        break;
    case LyrewaveAction::toggleLove:
        std::ignore = co_await client_.toggleLove();
        break;
    case LyrewaveAction::toggleShuffle:
        std::ignore = co_await client_.toggleShuffle();
        break;
    case LyrewaveAction::toggleRepeat:
        std::ignore = co_await client_.toggleRepeatMode();
        break;
    case LyrewaveAction::activatePlayer:
        co_await client_.activatePlayer();
        break;
    default:
        co_return;
    }
    refresh(true);
}

} // namespace lyrewave::sample
