/*
 * Keeps a copy of the current player's state, filled through the kit's client, and answers state
 * requests from that copy without asking the player. Everything that may have changed the player
 * leads to refresh(), which runs read() on the main executor, one reading at a time;
 * refreshVolume() does the same for the volume alone. Both store their result in `state_` under
 * `mutex_` and then post the change notice, the volume reading only when the value differs. After
 * each reading, watchPlayer() moves the bus subscription to the name that now stands for the
 * player. start() sets the handlers and observers up, and quit() stops the serving.
 */
#include "PlayersHost.h"

#include "HostPorts.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Player/Model/XPCPlayerCapabilities.h"
#include "LyrewaveKit/Player/Model/XPCPlayerState.h"
#include "LyrewaveKit/Player/Model/XPCPlayerType.h"
#include "LyrewaveKit/Player/Model/XPCRepeatMode.h"
#include "LyrewaveKit/Player/Model/XPCTrack.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisNameDirectory.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/Selector/PlayerRunningState.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Desktop/Bus/Bus.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/Mpris/MprisNames.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"

#include <QDBusMessage>

namespace lyrewave::sample {

namespace {
const std::string playerInterface(MprisNames::playerInterface);
} // namespace

PlayersHost::PlayersHost() : client_(dependency<MusicPlayerClientKey>()) {
    // A request that comes before the first reading is answered with this default state, so it
    // needs a timestamp of its own.
    state_.timestamp = Date::now();
    // The two volume closures hold this copy of the client and not `this`, so the writer does not
    // depend on the host's address.
    const MusicPlayerClient client = client_;
    volume_ = VolumeWriter::make([client](std::int64_t volume) { return client.setVolume(volume); },
                                 [client] { return client.volume(); });
}

PlayersHost::~PlayersHost() = default;

// The handlers are all set before startServing(), so that no message can meet an empty one.
// "ready" does not wait for the first reading: a state asked for right after it may still be the
// default one.
void PlayersHost::start() {
    server_.onStateRequested = [this]() -> std::optional<LyrewavePlayerState> {
        const std::scoped_lock lock(mutex_);
        return state_;
    };
    // The handler only hands the command to the main executor and returns; it does not wait until
    // the player has obeyed.
    server_.onActionReceived = [this](LyrewaveAction action) {
        std::ignore = spawn(mainExecutor(), [this, action] { return perform(action); });
    };
    server_.onVolumeChangeReceived = [this](std::int64_t volume) {
        record("volume " + std::to_string(volume));
        volume_->set(volume);
        // What the player took is what the card shows from now on, not the volume read before.
        std::ignore = spawn(mainExecutor(), [this]() -> Task<> {
            // Reading before the write has settled could bring back the old volume and show it on
            // the card again.
            co_await volume_->settle();
            refreshVolume();
        });
    };
    server_.onLockScreenHelloReceived = [](LockScreenAddOnHello hello) -> Task<LockScreenAddOnConfiguration> {
        record("hello version=" + hello.addOnVersion);
        co_return LockScreenAddOnConfiguration{.isEnabled = true, .minimumAddOnVersion = "1.0"};
    };
    startServing(server_);
    // Following the players' states from now on lets Music's role go to the player that plays.
    std::ignore = MprisNameDirectory::shared();
    // These three observers ask for whole readings because another player may answer afterwards,
    // and its volume, shuffle, repeat mode and capabilities are not those kept from the last one.
    musicChoice_ = MprisPlayerNames::shared().observeMusicChoice([this] { refresh(true); });
    const PlayerRunningState& running = PlayerRunningState::shared();
    musicRunning_ = running.appleMusicRunning().observe([this](bool) { refresh(true); });
    spotifyRunning_ = running.spotifyRunning().observe([this](bool) { refresh(true); });
    tracks_ = spawn(mainExecutor(), [this] { return follow(); });
    states_ = spawn(mainExecutor(), [this] { return followStates(); });
    selection_ = spawn(mainExecutor(), [this] { return followSelection(); });
    reading_ = spawn(mainExecutor(), [this]() -> Task<> {
        // The client settles on its active player first; the reading asked for after that is the
        // one that sees the choice.
        co_await client_.initializeActivePlayer();
        refresh(true);
    });
    announceReady();
}

void PlayersHost::quit() {
    stopServing(server_);
}

bool PlayersHost::hasBus() {
    return Bus::session().connection().has_value();
}

Subscription PlayersHost::observeBusLoss(std::function<void()> onLost) {
    // The bus library tells its own connection, never the daemon, that the daemon has gone.
    return Bus::session().subscribe({.path = QStringLiteral("/org/freedesktop/DBus/Local"),
                                     .interface = QStringLiteral("org.freedesktop.DBus.Local"),
                                     .member = QStringLiteral("Disconnected")},
                                    [onLost = std::move(onLost)](const QDBusMessage&) { onLost(); });
}

// Called at the end of each reading, when `lastPlayer_` is up to date. The name stays empty when
// there is no player or the directory has no list of running names, and then nothing is watched.
void PlayersHost::watchPlayer() {
    std::optional<std::string> name;
    if (lastPlayer_)
        if (const auto running = MprisNameDirectory::shared().running())
            name = MprisPlayerNames::shared().resolve(*lastPlayer_, *running);
    // Most readings end here: the same name keeps its subscription, which would otherwise be
    // dropped and made anew after every track change.
    if (name == watchedName_)
        return;
    watchedName_ = name;
    playerWatch_.reset();
    if (!name)
        return;
    playerWatch_ = MprisPlayer(*name).observe(playerInterface,
                                              {.onOwner =
                                                   [this](const std::string& owner) {
                                                       // An empty owner means that the name has left the
                                                       // bus, so the player has quit. The whole reading
                                                       // then finds its successor or the stopped state.
                                                       if (owner.empty())
                                                           refresh(true);
                                                   },
                                               .onChange =
                                                   [this](const MprisChange& change) {
                                                       // D-Bus lets a player announce a property with its
                                                       // new value or merely as invalidated. Both count
                                                       // here, and the value is in either case read through
                                                       // the client, not taken from the signal.
                                                       if (change.changed.contains("Volume") ||
                                                           std::ranges::find(change.invalidated, "Volume") !=
                                                               change.invalidated.end())
                                                           refreshVolume();
                                                   }});
}

void PlayersHost::refreshVolume() {
    // Requests during a reading are merged: five volume steps while one reading waits for the
    // player cause one more reading, not five.
    if (isReadingVolume_) {
        isReadingVolumeAgain_ = true;
        return;
    }
    isReadingVolume_ = true;
    std::ignore = spawn(mainExecutor(), [this]() -> Task<> {
        do {
            isReadingVolumeAgain_ = false;
            // Without a player there is no volume to ask for; the break still reaches the line
            // that clears `isReadingVolume_`, so later calls can start a reading.
            if (!lastPlayer_)
                break;
            const std::int64_t volume = co_await client_.volume();
            bool isNew = false;
            {
                // The lock covers the comparison and the store but not the wait for the player, so
                // state requests are not held up by a slow player.
                const std::scoped_lock lock(mutex_);
                isNew = state_.volume != volume;
                state_.volume = volume;
                // Counted even when the value is the same, since read() needs to know that a
                // reading took place, not that it brought something new.
                ++volumeReadings_;
            }
            if (isNew) {
                record("player volume " + std::to_string(volume));
                DarwinNotifications::post(LyrewaveDarwinNotification::playerStateChanged);
            }
        } while (isReadingVolumeAgain_);
        isReadingVolume_ = false;
    });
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

// A new selection asks for a whole reading, unlike the two streams above, whose news is covered by
// a partial one.
Task<> PlayersHost::followSelection() {
    auto changes = client_.playerSelectionChanges();
    while (co_await changes.next())
        refresh(true);
}

void PlayersHost::refresh(bool isWhole) {
    // Remembered until a reading takes it up. If refresh(true) and then refresh(false) arrive
    // during a reading, the single reading that follows is whole, so the weaker request does not
    // cancel the stronger.
    isWholeAgain_ = isWholeAgain_ || isWhole;
    if (isReading_) {
        isReadingAgain_ = true;
        return;
    }
    isReading_ = true;
    std::ignore = spawn(mainExecutor(), [this]() -> Task<> {
        do {
            isReadingAgain_ = false;
            // The exchange clears the flag before the reading starts; a whole reading asked for
            // while this one waits is therefore kept for the next round.
            co_await read(std::exchange(isWholeAgain_, false));
        } while (isReadingAgain_);
        isReading_ = false;
    });
}

// Works on a copy of the last state and stores it in one go at the end, so that a request
// meanwhile gets the complete old state and never a mixture. A partial reading keeps volume,
// shuffle and capabilities from that copy.
Task<> PlayersHost::read(bool isWhole) {
    LyrewavePlayerState state;
    std::uint64_t volumeReadings = 0;
    {
        const std::scoped_lock lock(mutex_);
        state = state_;
        // Noted to detect a volume reading that overtakes this one. If the count is 4 here and
        // read() fetches 30, but refreshVolume() then stores 45 and counts 5, the numbers differ
        // at the end and 45 stays.
        volumeReadings = volumeReadings_;
    }
    // Both are optional and set again below only if there is a value; without the reset, a player
    // with no track would go on showing the last title.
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
            // Set once the values of this player have been read. Until then a different player
            // counts as new, which makes even a partial request read everything.
            lastPlayer_ = player;
        }
        // The repeat mode was cleared above, so a partial reading restores it from the last whole
        // one.
        if (repeat_)
            state.repeatMode = toXPC(*repeat_);
        state.isLoved = track ? track->isLoved : std::nullopt;
    } else {
        // Starting from a fresh state drops the volume, shuffle and capabilities of the player
        // that is gone. With `lastPlayer_` empty, even the same player is read in full when it
        // comes back.
        state = LyrewavePlayerState();
        state.playerState = XPCPlayerState::stopped;
        state.timestamp = Date::now();
        lastPlayer_.reset();
    }
    {
        const std::scoped_lock lock(mutex_);
        // A volume read on its own meanwhile is newer than any read here.
        if (volumeReadings != volumeReadings_)
            state.volume = state_.volume;
        state_ = state;
    }
    watchPlayer();
    record("state " + std::to_string(static_cast<int>(state.playerState)) + " " +
           (state.track ? state.track->title : std::string("-")));
    // Posted after the state is stored, so that an add-on that asks at once gets the new one.
    DarwinNotifications::post(LyrewaveDarwinNotification::playerStateChanged);
}

// The results of the toggles are dropped, because the whole reading at the end fetches what the
// player really made of the command.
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
    // Other actions are recorded but change nothing, so no reading follows.
    default:
        co_return;
    }
    refresh(true);
}

} // namespace lyrewave::sample
