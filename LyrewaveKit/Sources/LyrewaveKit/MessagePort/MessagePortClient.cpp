#include "LyrewaveKit/MessagePort/MessagePortClient.h"

#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/QuerySlot.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Async/Spawn.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "Platform/MessagePort/SendStatus.h"

#include <fmt/format.h>

#include <algorithm>

namespace lyrewave {
namespace {

std::string titleOf(const LyrewavePlayerState& state) {
    return state.track ? state.track->title : "nil";
}

} // namespace

MessagePortClient::MessagePortClient()
    : MessagePortClient(std::string(MessagePortServer::portName), MessagePortSecret::current) {}

MessagePortClient::MessagePortClient(std::string portBaseName, SecretSource secret, Clock& clock)
    : playerState_(LyrewavePlayerState::empty()),
      portBaseName_(std::move(portBaseName)),
      secret_(std::move(secret)),
      clock_(clock) {
    for (std::size_t index = 0; index < querySlotCount; ++index)
        querySlots_[index] =
            std::make_shared<QuerySlot>(index, fmt::format("{}.query.{}", portBaseName_, index));
}

MessagePortClient::~MessagePortClient() = default;

void MessagePortClient::setLocalResponder(std::optional<MessagePortLocalResponder> responder) {
    localResponder_ = std::move(responder);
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
    observePlayerStateChanged();
}

void MessagePortClient::stop() {
    logger_.info("Stopping message port client");
    stateChangedObserver_.reset();
    ++registration_;
    disconnect();
}

void MessagePortClient::connect() {
    if (localResponder_)
        return;
    remotePort_ = RemoteMessagePort::connect(portBaseName_);
    if (remotePort_) {
        isConnected_.set(true);
        logger_.info("Connected to message port");
        requestStateUpdate();
    } else {
        isConnected_.set(false);
        logger_.debug("Message port not available");
    }
}

void MessagePortClient::observePlayerStateChanged() {
    const std::uint64_t registration = ++registration_;
    stateChangedObserver_ = DarwinNotificationCenter::shared().addObserver(
        std::string(LyrewaveDarwinNotification::playerStateChanged), [this, registration] {
            spawn(mainExecutor(), [this, owner = lifetime_.watch(), registration] {
                // A delivery queued before `stop()` or a newer `start()` belongs to a registration that is
                // gone.
                if (owner.expired() || registration != registration_)
                    return;
                logger_.info("Darwin notification received: playerStateChanged");
                if (!remotePort_)
                    connect();
                if (isConnected_.get())
                    requestStateUpdate();
                else
                    logger_.error("Not connected, cannot request state update");
            });
        });
}

void MessagePortClient::disconnect() {
    remotePort_.reset();
    for (const std::shared_ptr<QuerySlot>& slot : querySlots_)
        slot->queue->post([slot] { slot->dropPort(); });
    isConnected_.set(false);
}

std::optional<Bytes> MessagePortClient::seal(const std::optional<Bytes>& payload) const {
    const std::optional<Bytes> secret = secret_();
    if (!secret) {
        logger_.error(
            "IPC connection secret unavailable (App Group container unreadable); cannot send to main app");
        return std::nullopt;
    }
    if (secret->size() != MessagePortWire::secretSize) {
        logger_.error("IPC connection secret malformed; cannot send");
        return std::nullopt;
    }
    return MessagePortWire::seal(payload, *secret);
}

void MessagePortClient::requestStateUpdate() {
    if (!remotePort_) {
        logger_.debug("requestStateUpdate: no remote port");
        return;
    }
    const std::optional<Bytes> frame = seal(std::nullopt);
    if (!frame)
        return;
    constexpr auto message = MainPortMessages::requestState;
    const RemoteMessagePort::Result result =
        remotePort_->send(rawValue(message.type), *frame, message.sendTimeout, message.receiveTimeout);
    if (result.status != SendStatus::success) {
        logger_.debug("Message port disconnected, status: %d", result.status);
        disconnect();
        return;
    }
    if (!result.reply)
        return;
    std::optional<LyrewavePlayerState> state = message.read(*result.reply);
    if (!state)
        return;
    const std::string oldTitle = titleOf(playerState_.get());
    playerState_.set(*state);
    logger_.info("State received - track: %s -> %s, position: %fs", oldTitle, titleOf(*state),
                 state->playerPosition);
    if (onStateChanged)
        onStateChanged(*state);
}

void MessagePortClient::send(MessageType type, Duration sendTimeout, const Bytes& payload) {
    if (!remotePort_) {
        logger_.error("Cannot send message: not connected");
        return;
    }
    const std::optional<Bytes> frame = seal(payload);
    if (!frame)
        return;
    const RemoteMessagePort::Result result =
        remotePort_->send(rawValue(type), *frame, sendTimeout, std::nullopt);
    if (result.status != SendStatus::success) {
        logger_.error("Failed to send message, status: %d", result.status);
        disconnect();
    }
}

void MessagePortClient::perform(LyrewaveAction action) {
    sendCommand(MainPortMessages::performAction, action);
}

void MessagePortClient::setVolume(std::int64_t volume) {
    sendCommand(MainPortMessages::setVolume, volume);
}

void MessagePortClient::setRating(std::int64_t rating) {
    sendCommand(MainPortMessages::setRating, rating);
}

} // namespace lyrewave
