/*
 * Keeps a copy of the main app's player state and passes commands and queries to it over the
 * message ports. A start connects, fetches the state and registers for the change signal; a signal
 * then leads, on a later turn of the main executor, to another fetch. A state request or command
 * that ends with a status other than success disconnects, and the next change signal tries to
 * connect again. While a local responder is set, the client does not connect, and queries are
 * answered in process or with a fixed result.
 */
#include "LyrewaveKit/KitMessages/MessagePortClient.h"

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/PortServer.h"
#include "Platform/MessagePort/SendStatus.h"

namespace lyrewave {
namespace {

std::string titleOf(const LyrewavePlayerState& state) {
    return state.track ? state.track->title : "nil";
}

/// Keeps its own copy of the answer, so that the responder may change while the answer is under way. A
/// responder without one answers as if the query could not be sent.
template <class Request, class Response>
Task<Response> answerLocally(QueryMessage<Request, Response> message,
                             std::function<Task<Response>(Request)> answer, Request request) {
    // Calling an empty std::function would throw std::bad_function_call, so a responder that
    // leaves this callback out gets the message's own fixed answer instead.
    if (!answer)
        co_return message.client.notSent(request);
    co_return co_await answer(std::move(request));
}

} // namespace

MessagePortClient::MessagePortClient()
    : MessagePortClient(std::string(PortServer::portName), MessagePortSecret::current) {}

MessagePortClient::MessagePortClient(std::string portBaseName, SecretSource secret, Clock& clock)
    : playerState_(LyrewavePlayerState::empty()), ports_(std::move(portBaseName), std::move(secret), clock) {}

// Members end in reverse order of declaration: the pending handling and the observer, whose
// callbacks capture `this`, go before the ports and the observables that they use.
MessagePortClient::~MessagePortClient() = default;

void MessagePortClient::setLocalResponder(std::optional<MessagePortLocalResponder> responder) {
    // Stored before the stop, so that connect() refuses from here on. Passing nothing lifts the
    // refusal of queries but does not connect: the owner calls start() for that.
    localResponder_ = std::move(responder);
    ports_.refuseQueries(localResponder_.has_value());
    if (localResponder_)
        stop();
}

void MessagePortClient::start() {
    if (localResponder_) {
        logger_.info("Message port client answers locally; not connecting");
        return;
    }
    logger_.info("Starting message port client");
    connect();
    // Registered even when the connection failed: a later signal then tries again through
    // handlePlayerStateChanged().
    observePlayerStateChanged();
}

void MessagePortClient::stop() {
    logger_.info("Stopping message port client");
    stateChangedObserver_.reset();
    // Zeroed as well as dropping the task: when onStateChanged calls stop() from inside the
    // handling loop, the loop finds 0 and ends.
    signalsToHandle_ = 0;
    signalHandling_.reset();
    disconnect();
}

void MessagePortClient::connect() {
    if (localResponder_)
        return;
    if (ports_.connect()) {
        isConnected_.set(true);
        logger_.info("Connected to message port");
        requestStateUpdate();
    } else {
        isConnected_.set(false);
        logger_.debug("Message port not available");
    }
}

void MessagePortClient::observePlayerStateChanged() {
    // Deliveries of the registration that this one replaces are not handled.
    signalsToHandle_ = 0;
    signalHandling_.reset();
    stateChangedObserver_ = DarwinNotificationCenter::shared().addObserver(
        std::string(LyrewaveDarwinNotification::playerStateChanged), [this] {
            // With three signals before the turn begins, the count reaches 3, the first two tasks
            // are replaced, and the third loops three times.
            ++signalsToHandle_;
            // Replaces a turn that has not begun: the new one handles its deliveries too.
            signalHandling_ = spawn(mainExecutor(), [this] {
                while (signalsToHandle_ > 0) {
                    // Taken off before the handling: if onStateChanged calls start() meanwhile,
                    // the count is set to 0. Lowering it afterwards would leave -1, and the next
                    // signal would raise it only to 0 and go unhandled.
                    --signalsToHandle_;
                    handlePlayerStateChanged();
                }
            });
        });
}

void MessagePortClient::handlePlayerStateChanged() {
    logger_.info("Darwin notification received: playerStateChanged");
    if (!ports_.hasMainPort())
        connect();
    if (isConnected_.get())
        requestStateUpdate();
    else
        logger_.error("Not connected, cannot request state update");
}

void MessagePortClient::disconnect() {
    ports_.disconnect();
    isConnected_.set(false);
}

void MessagePortClient::requestStateUpdate() {
    if (!ports_.hasMainPort()) {
        logger_.debug("requestStateUpdate: no remote port");
        return;
    }
    constexpr auto message = MainPortMessages::requestState;
    const std::optional<RemoteMessagePort::Result> result = ports_.request(message);
    // No result leaves the connection as it is; a failing status drops it. A missing or unreadable
    // reply after a success keeps both the connection and the last state.
    if (!result)
        return;
    if (result->status != SendStatus::success) {
        logger_.debug("Message port disconnected, status: %d", result->status);
        disconnect();
        return;
    }
    if (!result->reply)
        return;
    std::optional<LyrewavePlayerState> state = message.read(*result->reply);
    if (!state)
        return;
    // Taken before the new state is stored, since the log line below shows both titles.
    const std::string oldTitle = titleOf(playerState_.get());
    // Moved in: the stored state equals the received one from here on, whether it changed or not.
    playerState_.set(std::move(*state));
    const LyrewavePlayerState& received = playerState_.get();
    logger_.info("State received - track: %s -> %s, position: %fs", oldTitle, titleOf(received),
                 received.playerPosition);
    if (onStateChanged)
        onStateChanged(received);
}

template <class Value>
void MessagePortClient::send(const CommandMessage<Value>& message, Value value) {
    if (!ports_.hasMainPort()) {
        logger_.error("Cannot send message: not connected");
        return;
    }
    const std::optional<std::int32_t> status = ports_.send(message, value);
    // A command that fails is not sent again or queued; its only effects here are the log line and
    // the disconnect. An absent status, as in requestStateUpdate(), changes nothing.
    if (status && *status != SendStatus::success) {
        logger_.error("Failed to send message, status: %d", *status);
        disconnect();
    }
}

void MessagePortClient::perform(LyrewaveAction action) {
    send(MainPortMessages::performAction, action);
}

void MessagePortClient::setVolume(std::int64_t volume) {
    send(MainPortMessages::setVolume, volume);
}

void MessagePortClient::setRating(std::int64_t rating) {
    send(MainPortMessages::setRating, rating);
}

// Nothing of the client is used after an await below: a query may outlive it.

Task<std::optional<LastFmXPCResponse>> MessagePortClient::lastFmQuery(LastFmXPCRequest request) {
    // The lambda must capture nothing: its closure ends with this statement, while the task that
    // it returned may still be waiting to run.
    if (localResponder_)
        return []() -> Task<std::optional<LastFmXPCResponse>> { co_return std::nullopt; }();
    return ports_.query(LastFmMessages::query, std::move(request));
}

// Not a coroutine itself, so the choice between the local responder and the ports is made at the
// call, not when the task is awaited.
Task<LastFmPassthroughResponse> MessagePortClient::lastFmCall(LastFmCallRequest request) {
    if (localResponder_)
        return answerLocally(LastFmMessages::call, localResponder_->lastFmCall, std::move(request));
    return ports_.query(LastFmMessages::call, std::move(request));
}

Task<LastFmPassthroughResponse> MessagePortClient::lastFmImage(LastFmImageRequest request) {
    if (localResponder_)
        return answerLocally(LastFmMessages::image, localResponder_->lastFmImage, std::move(request));
    return ports_.query(LastFmMessages::image, std::move(request));
}

Task<HistoryXPCResponse> MessagePortClient::historyQuery(HistoryXPCRequest request) {
    if (localResponder_)
        return answerLocally(HistoryMessages::query, localResponder_->history, std::move(request));
    return ports_.query(HistoryMessages::query, std::move(request));
}

Task<LockScreenAddOnConfiguration> MessagePortClient::sendLockScreenHello(LockScreenAddOnHello hello) {
    // A local responder has no answer for it: the query ports refuse it while one is set.
    return ports_.query(LockScreenMessages::hello, std::move(hello));
}

} // namespace lyrewave
