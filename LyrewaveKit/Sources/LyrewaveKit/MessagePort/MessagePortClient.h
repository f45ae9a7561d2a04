#pragma once

#include "LyrewaveKit/Family/Notifications/DarwinNotificationObserver.h"
#include "LyrewaveKit/MessagePort/MessagePortLocalResponder.h"
#include "LyrewaveKit/MessagePort/MessageType.h"
#include "LyrewaveKit/MessagePort/PortMessage.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Async/Observable.h"
#include "Platform/Log/Logger.h"
#include "Platform/MessagePort/SendStatus.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace lyrewave {

class RemoteMessagePort;

/// The end of the link to the main app that the family's other programs hold. It finds the main port,
/// keeps the last player state that the main app sent, asks again whenever the main app signals a change,
/// and sends commands one-way. It never retries by itself: its owner calls `start()` again while
/// `isConnected()` is false.
///
/// Lives on the main executor. The state request and the commands are exchanges that hold it for at most
/// their time-outs; queries wait on the four query ports' own serial executors and never hold it. A query
/// ends at once, with `CancellationError`, when its task is cancelled, and may outlive the client.
class MessagePortClient {
public:
    /// Gives the connection secret for each message. Called on any thread.
    using SecretSource = std::function<std::optional<Bytes>()>;

    /// The outcome of one query exchange.
    struct Sent {
        std::int32_t status = 0;
        std::optional<Bytes> reply;
        bool operator==(const Sent&) const = default;
    };
    /// Refused by the client, or without a secret or a query port.
    struct NotSent {
        bool operator==(const NotSent&) const = default;
    };
    /// Waited more than five seconds behind other queries of its slot.
    struct ExpiredInQueue {
        bool operator==(const ExpiredInQueue&) const = default;
    };
    using QueryOutcome = std::variant<Sent, NotSent, ExpiredInQueue>;

    static constexpr std::size_t querySlotCount = 4;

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

    /// One query on the query ports, or to the local responder. It always produces its result: the
    /// message's fixed answer where the main app cannot answer.
    template <class Request, class Response, class Result>
    Task<Result> query(QueryMessage<Request, Response, Result> message, Request request);

    /// The least loaded slot, ties going to the first in turn after `after`, so that equal slots take turns.
    [[nodiscard]] static std::size_t pickQuerySlot(std::span<const int> load,
                                                   std::optional<std::size_t> after);

private:
    class QuerySlot;

    void connect();
    void observePlayerStateChanged();
    void disconnect();
    [[nodiscard]] std::optional<Bytes> seal(const std::optional<Bytes>& payload) const;
    void send(MessageType type, Duration sendTimeout, const Bytes& payload);
    template <class Value>
    void sendCommand(const CommandMessage<Value>& message, Value value) {
        send(message.type, message.sendTimeout, Bytes{message.write(value)});
    }
    Task<QueryOutcome> sendQuery(MessageType type, Bytes payload, Duration receiveTimeout);

    Logger logger_{"LyrewaveKit", "MessagePortClient"};
    Observable<LyrewavePlayerState> playerState_;
    Observable<bool> isConnected_{false};
    std::optional<MessagePortLocalResponder> localResponder_;
    std::unique_ptr<RemoteMessagePort> remotePort_;
    std::array<std::shared_ptr<QuerySlot>, querySlotCount> querySlots_;
    std::optional<std::size_t> lastQuerySlot_;
    std::optional<DarwinNotificationObserver> stateChangedObserver_;
    /// Tells a queued signal whether the registration that queued it is still the current one.
    std::uint64_t registration_ = 0;
    std::string portBaseName_;
    SecretSource secret_;
    Clock& clock_;
    Lifetime lifetime_;
};

template <class Request, class Response, class Result>
Task<Result> MessagePortClient::query(QueryMessage<Request, Response, Result> message, Request request) {
    using WithoutHook = typename QueryMessage<Request, Response, Result>::WithoutHook;
    if (localResponder_) {
        if (const auto* hook = localResponder_->hook(message)) {
            const MessagePortLocalResponder::Hook<decltype(message)> answer = *hook;
            co_return co_await answer(std::move(request));
        }
        if (message.withoutHook == WithoutHook::answerNotSent)
            co_return message.client.notSent(request);
    }
    const std::optional<Bytes> payload = XPCCodableHelpers::encode(request);
    if (!payload) {
        if (!message.client.unencodableLine.empty())
            logger_.error("%{public}s", message.client.unencodableLine);
        co_return message.client.unencodable(request);
    }
    const QueryOutcome outcome = co_await sendQuery(message.type, *payload, message.receiveTimeout);
    if (std::holds_alternative<NotSent>(outcome))
        co_return message.client.notSent(request);
    if (std::holds_alternative<ExpiredInQueue>(outcome))
        co_return message.client.expiredInQueue(request);
    const Sent& sent = std::get<Sent>(outcome);
    if (sent.status != SendStatus::success)
        co_return message.client.failed(request, sent.status);
    if (sent.reply)
        if (std::optional<Response> response = XPCCodableHelpers::decode<Response>(*sent.reply)) {
            if constexpr (std::same_as<Result, std::optional<Response>>)
                co_return response;
            else
                co_return Result(std::move(*response));
        }
    co_return message.client.unanswered(request);
}

} // namespace lyrewave
