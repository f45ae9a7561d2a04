#pragma once

#include "LyrewaveKit/Family/Notifications/DarwinNotificationObserver.h"
#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/KitMessages/MessagePortLocalResponder.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LastFm/LastFmXPCResponse.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "LyrewaveKit/MessagePort/PortClient.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Observable.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// The end of the link to the main app that the family's other programs hold. It finds the main port,
/// keeps the last player state that the main app sent, asks again whenever the main app signals a change,
/// sends commands one-way, and asks the main app's queries. It never retries by itself: its owner calls
/// `start()` again while `isConnected()` is false.
///
/// Lives on the main executor. The state request and the commands are exchanges that hold it for at most
/// their time-outs; queries wait on the four query ports' own serial executors and never hold it. A query
/// ends at once, with `CancellationError`, when its task is cancelled, and may outlive the client.
class MessagePortClient {
public:
    using SecretSource = PortClient::SecretSource;

    /// The main app's port, with the secret read anew from its file for every message.
    MessagePortClient();
    MessagePortClient(std::string portBaseName, SecretSource secret, Clock& clock = continuousClock());
    MessagePortClient(const MessagePortClient&) = delete;
    MessagePortClient& operator=(const MessagePortClient&) = delete;
    ~MessagePortClient();

    [[nodiscard]] const Observable<LyrewavePlayerState>& playerState() const { return playerState_; }
    /// The main port was found at the last attempt and no exchange on it has failed since.
    [[nodiscard]] const Observable<bool>& isConnected() const { return isConnected_; }
    /// Told of every state received, equal or not.
    std::function<void(const LyrewavePlayerState&)> onStateChanged;

    [[nodiscard]] const std::optional<MessagePortLocalResponder>& localResponder() const {
        return localResponder_;
    }
    /// With a responder, the client answers queries itself and stops talking to the main app.
    void setLocalResponder(std::optional<MessagePortLocalResponder> responder);

    /// Connects anew and replaces the registration for the main app's change signal.
    void start();
    /// Ends the registration and disconnects. A signal that arrived before does nothing afterwards.
    void stop();

    void requestStateUpdate();
    void perform(LyrewaveAction action);
    void playPause() { perform(LyrewaveAction::playPause); }
    void nextTrack() { perform(LyrewaveAction::nextTrack); }
    void previousTrack() { perform(LyrewaveAction::previousTrack); }
    void increaseVolume() { perform(LyrewaveAction::increaseVolume); }
    void decreaseVolume() { perform(LyrewaveAction::decreaseVolume); }
    void toggleMute() { perform(LyrewaveAction::toggleMute); }
    void toggleLove() { perform(LyrewaveAction::toggleLove); }
    void toggleDislike() { perform(LyrewaveAction::toggleDislike); }
    void increaseRating() { perform(LyrewaveAction::increaseRating); }
    void decreaseRating() { perform(LyrewaveAction::decreaseRating); }
    void removeRating() { perform(LyrewaveAction::removeRating); }
    void toggleShuffle() { perform(LyrewaveAction::toggleShuffle); }
    void toggleRepeat() { perform(LyrewaveAction::toggleRepeat); }
    void activatePlayer() { perform(LyrewaveAction::activatePlayer); }
    void switchPlayer() { perform(LyrewaveAction::switchPlayer); }
    /// Clamped to 0 ... 255.
    void setVolume(std::int64_t volume);
    /// Clamped to 0 ... 255.
    void setRating(std::int64_t rating);

    // Queries. Each always produces its result: a fixed answer where the main app cannot give one.

    /// Nothing without the main app's answer; nothing at once with a local responder.
    Task<std::optional<LastFmXPCResponse>> lastFmQuery(LastFmXPCRequest request);
    Task<LastFmPassthroughResponse> lastFmCall(LastFmCallRequest request);
    Task<LastFmPassthroughResponse> lastFmImage(LastFmImageRequest request);
    Task<HistoryXPCResponse> historyQuery(HistoryXPCRequest request);
    /// The locked configuration without the main app's answer, and with a local responder.
    Task<LockScreenAddOnConfiguration> sendLockScreenHello(LockScreenAddOnHello hello);

private:
    void connect();
    void observePlayerStateChanged();
    void handlePlayerStateChanged();
    void disconnect();
    template <class Value>
    void send(const CommandMessage<Value>& message, Value value);

    Logger logger_{"LyrewaveKit", "MessagePortClient"};
    Observable<LyrewavePlayerState> playerState_;
    Observable<bool> isConnected_{false};
    std::optional<MessagePortLocalResponder> localResponder_;
    PortClient ports_;
    std::optional<DarwinNotificationObserver> stateChangedObserver_;
    /// Change signals delivered and not yet handled.
    int signalsToHandle_ = 0;
    /// Handles them on a later turn of the main executor; a stop, a new registration or the client's end
    /// cancels it before it begins.
    ScopedTask signalHandling_;
};

} // namespace lyrewave
