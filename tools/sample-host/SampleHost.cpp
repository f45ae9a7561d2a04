/*
 * Simulates a music player in memory: `state_` holds the track, the position and the moment at
 * which that position was true, and a single-shot timer starts the next track when the current one
 * ends. Commands from the add-ons, lines given to control() and the timer lead to the same few
 * methods, which change the state under `mutex_`, set the timer anew where needed and post the
 * change notice. Requests for the state or the widget data wait on `resumed_` while the host
 * hangs, and then get a copy.
 */
#include "SampleHost.h"

#include "Catalogue.h"
#include "HostPorts.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "SampleHistory.h"

#include <QCoreApplication>

#include <cmath>
#include <sstream>

namespace lyrewave::sample {

SampleHost::SampleHost(HostOptions options) : options_(options), tracks_(catalogue()) {
    state_.playerType = XPCPlayerType::appleMusic;
    state_.volume = 60;
    state_.timestamp = Date::now();
    trackEnd_.setSingleShot(true);
    // After the last track the catalogue starts again with the first.
    QObject::connect(&trackEnd_, &QTimer::timeout, [this] { play((current_ + 1) % tracks_.size()); });
    isHanging_ = options_.hangs;
}

// A request may still be waiting in a hang. It has to be let go here, or its thread would wait for
// a "resume" that can no longer come.
SampleHost::~SampleHost() {
    {
        const std::scoped_lock lock(mutex_);
        isHanging_ = false;
    }
    resumed_.notify_all();
}

void SampleHost::start() {
    server_.onStateRequested = [this] { return stateForRequest(); };
    server_.onWidgetDataRequested = [this]() -> std::optional<Bytes> {
        const std::optional<WidgetPayload> payload = widgetDataForRequest();
        return payload ? WidgetMessages::widgetData.write(*payload) : std::nullopt;
    };
    server_.onActionReceived = [this](LyrewaveAction action) { perform(action); };
    server_.onVolumeChangeReceived = [this](std::int64_t volume) { setVolume(volume); };
    server_.onHistoryQueryReceived = [this](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
        record("history " + request.requestId);
        co_return SampleHistory::answer(request, tracks_);
    };
    server_.onLockScreenHelloReceived =
        [this](LockScreenAddOnHello hello) -> Task<LockScreenAddOnConfiguration> {
        record("hello version=" + hello.addOnVersion +
               " supersedesRemoval=" + (hello.supersedesRemoval ? "1" : "0"));
        co_return LockScreenAddOnConfiguration{.isEnabled = options_.isEnabled,
                                               .removalRequested = options_.requestsRemoval,
                                               .minimumAddOnVersion = "1.0"};
    };
    startServing(server_);
    // A first track beyond the end becomes the last one: index 99 in a catalogue of 5 plays track
    // 4. The "track" command wraps round instead.
    if (options_.hasMusic)
        play(std::min(options_.firstTrack, tracks_.size() - 1));
    // Comes after play(), which always sets the state to playing and starts the timer;
    // setPlaying() then pauses the track near its beginning and stops the timer.
    if (options_.startsPaused)
        setPlaying(false);
    announceReady();
}

void SampleHost::quit() {
    stopServing(server_);
}

std::optional<LyrewavePlayerState> SampleHost::stateForRequest() {
    std::unique_lock lock(mutex_);
    // Recorded before the wait, so that the request shows in the output even while the host hangs.
    record("state requested");
    // The wait gives up the mutex while it lasts, which lets control() take it to clear
    // `isHanging_`. The condition is checked again at each wake-up, so a notice without a resume
    // does no harm.
    resumed_.wait(lock, [this] { return !isHanging_; });
    return state_;
}

std::optional<WidgetPayload> SampleHost::widgetDataForRequest() {
    std::unique_lock lock(mutex_);
    record("widget data requested");
    resumed_.wait(lock, [this] { return !isHanging_; });
    // The payload holds its own copy of the state, so taking the artwork out of it leaves `state_`
    // as it was for later requests.
    WidgetPayload payload{.state = state_, .theme = WidgetTheme::default_()};
    // The artwork travels beside the state, once.
    if (payload.state.track)
        payload.artwork = std::exchange(payload.state.track->artworkData, std::nullopt);
    return payload;
}

// play() and setPlaying() post the notice themselves, so their cases return; only the love case
// goes on to changed().
void SampleHost::perform(LyrewaveAction action) {
    record(std::string("action ") + std::string(caseName(action)));
    switch (action) {
    case LyrewaveAction::playPause:
        setPlaying(state_.playerState != XPCPlayerState::playing);
        return;
    case LyrewaveAction::nextTrack:
        play((current_ + 1) % tracks_.size());
        return;
    case LyrewaveAction::previousTrack:
        // The size is added first because the index is unsigned: from track 0 of 5, (0 + 5 - 1) %
        // 5 gives 4, where 0 - 1 would wrap to a huge number.
        play((current_ + tracks_.size() - 1) % tracks_.size());
        return;
    case LyrewaveAction::toggleLove: {
        const std::scoped_lock lock(mutex_);
        if (state_.track) {
            // An unknown love counts as not loved, so the first toggle loves the track. Only the
            // copy in `state_` changes: once the track is played anew, the catalogue's value is
            // back.
            const bool loved = !state_.track->isLoved.value_or(false);
            state_.track->isLoved = loved;
            state_.isLoved = loved;
        }
        break;
    }
    default:
        return;
    }
    changed();
}

void SampleHost::setVolume(std::int64_t volume) {
    // The value is recorded as it was asked for and stored within 0 to 100: for 130 the output
    // says 130 and the state 100.
    record("volume " + std::to_string(volume));
    {
        const std::scoped_lock lock(mutex_);
        state_.volume = std::clamp<std::int64_t>(volume, 0, 100);
    }
    changed();
}

// The index must lie within the catalogue; the callers see to that with a remainder or a minimum.
// A paused player plays again after this.
void SampleHost::play(std::size_t index) {
    {
        const std::scoped_lock lock(mutex_);
        current_ = index;
        state_.track = tracks_[index];
        state_.isLoved = tracks_[index].isLoved;
        state_.playerState = XPCPlayerState::playing;
        state_.playerPosition = 0;
        state_.timestamp = Date::now();
    }
    record("track " + std::to_string(index) + " " + tracks_[index].title);
    // Outside the block above, since scheduleEnd() locks the same mutex, which is not recursive.
    scheduleEnd();
    changed();
}

void SampleHost::setPlaying(bool isPlaying) {
    // Must come before the state changes, because the old state tells whether time has been
    // running. Paused 12 seconds after the start, the position becomes 12; resumed 30 seconds
    // later, it is still 12 and only the timestamp moves.
    reanchor();
    {
        const std::scoped_lock lock(mutex_);
        if (!state_.track)
            return;
        state_.playerState = isPlaying ? XPCPlayerState::playing : XPCPlayerState::paused;
    }
    scheduleEnd();
    changed();
}

void SampleHost::reanchor() {
    const std::scoped_lock lock(mutex_);
    const Date now = Date::now();
    if (state_.playerState == XPCPlayerState::playing)
        state_.playerPosition += now.secondsSince1970 - state_.timestamp.secondsSince1970;
    state_.timestamp = now;
}

// The old timer is stopped first in any case, so a pause or a new track cannot be cut off by the
// end of an earlier one.
void SampleHost::scheduleEnd() {
    trackEnd_.stop();
    const std::scoped_lock lock(mutex_);
    // Written as "not greater than zero" so that a NaN duration is turned away too. Tracks without
    // a usable duration, or longer than 86,400 seconds, get no timer and play until a command
    // changes that.
    if (state_.playerState != XPCPlayerState::playing || !state_.track || !state_.track->duration ||
        !(*state_.track->duration > 0) || *state_.track->duration > 86'400)
        return;
    // With a duration of 180 and a position of 12, the timer runs for 168,000 ms. A position past
    // the end gives 0, and the next track starts as soon as the event loop gets to it.
    const double remaining = *state_.track->duration - state_.playerPosition;
    trackEnd_.start(static_cast<int>(std::max(0.0, remaining) * 1000));
}

void SampleHost::changed() {
    DarwinNotifications::post(LyrewaveDarwinNotification::playerStateChanged);
}

// Takes the first two words and ignores the rest. "track" or "volume" without an argument matches
// no branch and is recorded as an unknown command.
void SampleHost::control(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    std::string argument;
    words >> command >> argument;
    if (command == "pause" || command == "play") {
        setPlaying(command == "play");
    } else if (command == "next") {
        play((current_ + 1) % tracks_.size());
    } else if (command == "track" && !argument.empty()) {
        // Indexes wrap round: "track 7" in a catalogue of 5 plays track 2.
        play(std::stoul(argument) % tracks_.size());
    } else if (command == "damaged") {
        // Looked up before anything is touched, so an unknown name leaves the current track and
        // its timer alone.
        const auto damaged = damagedTrack(argument);
        if (!damaged)
            return record("unknown damage " + argument);
        // The timer is not started again here, so the damaged track stays until a later command.
        // `current_` keeps its value too, and "next" goes on from the last catalogue track.
        trackEnd_.stop();
        {
            const std::scoped_lock lock(mutex_);
            state_.track = damaged->track;
            state_.playerState = XPCPlayerState::playing;
            state_.playerPosition = damaged->position;
            state_.timestamp = Date::now();
        }
        record("damaged " + argument);
        changed();
    } else if (command == "no-music") {
        // Otherwise the end of the old track would start the next one and bring the music back.
        trackEnd_.stop();
        {
            const std::scoped_lock lock(mutex_);
            state_.track.reset();
            state_.playerState = XPCPlayerState::stopped;
        }
        changed();
    } else if (command == "volume" && !argument.empty()) {
        // As if the user turned the player's own volume.
        setVolume(std::stoll(argument));
    } else if (command == "hang" || command == "resume") {
        {
            const std::scoped_lock lock(mutex_);
            isHanging_ = command == "hang";
        }
        // Wakes the waiting requests after either command; after "hang" they find the condition
        // unmet and wait on.
        resumed_.notify_all();
        record(command == "hang" ? "hanging" : "resumed");
    } else if (command == "quit") {
        QCoreApplication::quit();
    } else {
        record("unknown command " + command);
    }
}

} // namespace lyrewave::sample
