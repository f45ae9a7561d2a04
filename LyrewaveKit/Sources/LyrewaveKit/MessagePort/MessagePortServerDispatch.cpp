#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/MessageType.h"
#include "LyrewaveKit/Player/XPCCodableHelpers.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Spawn.h"

namespace lyrewave {
namespace {

constexpr double lastFmTimeout = 12;

HistoryXPCResponse historyUnavailable(std::string requestId) {
    return HistoryXPCResponse::failure(std::move(requestId), HistoryQueryErrorCode::unavailable,
                                       "Listening history is not available");
}

HistoryXPCResponse historyTimedOut(std::string requestId) {
    return HistoryXPCResponse::failure(std::move(requestId), HistoryQueryErrorCode::timeout,
                                       "Listening history did not answer in time");
}

template <class Response>
std::optional<Bytes> encoded(const std::optional<Response>& response) {
    return response ? XPCCodableHelpers::encode(*response) : std::nullopt;
}

/// Where the task that runs a waited callback leaves its response. It outlives the wait when the callback
/// is late.
template <class Response>
struct ResultCell {
    std::mutex mutex;
    std::condition_variable filled;
    bool hasEnded = false;
    std::optional<Response> response;
};

} // namespace

std::optional<Bytes> MessagePortServer::handleMessage(std::int32_t identifier,
                                                      const std::optional<Bytes>& data,
                                                      bool fromQueryPort) const {
    return dispatch(identifier, data, fromQueryPort, expectedSecret_);
}

std::optional<Bytes> MessagePortServer::dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                                 bool fromQueryPort,
                                                 const std::optional<Bytes>& secret) const {
    const std::optional<Bytes> payload = secret ? MessagePortWire::open(frame, *secret) : std::nullopt;
    if (!payload) {
        logger_.notice("IPC: dropped message with missing/mismatched connection secret (type %d)",
                       identifier);
        return std::nullopt;
    }
    const std::optional<MessageType> type = fromRawValue<MessageType>(identifier);
    if (!type) {
        logger_.error("Unknown message type: %d", identifier);
        return std::nullopt;
    }
    if (isQuery(*type) != fromQueryPort) {
        logger_.notice("IPC: dropped message type %d sent to the wrong port", identifier);
        return std::nullopt;
    }

    switch (*type) {
    case MessageType::requestState:
        return onStateRequested ? encoded(onStateRequested()) : std::nullopt;
    case MessageType::requestWidgetData:
        return onWidgetDataRequested ? onWidgetDataRequested() : std::nullopt;
    case MessageType::performAction:
        if (!payload->empty())
            if (const std::optional<LyrewaveAction> action = fromRawValue<LyrewaveAction>(payload->front()))
                deliverCommand([action = *action](const MessagePortServer& server) {
                    if (server.onActionReceived)
                        server.onActionReceived(action);
                });
        return std::nullopt;
    case MessageType::setVolume:
        deliverNumber(*payload, &MessagePortServer::onVolumeChangeReceived);
        return std::nullopt;
    case MessageType::setRating:
        deliverNumber(*payload, &MessagePortServer::onRatingChangeReceived);
        return std::nullopt;
    case MessageType::lastFmQuery:
        return awaitLastFm("Last.fm query", *payload, onLastFmQueryReceived);
    case MessageType::lastFmCall:
        return awaitLastFm("Last.fm call", *payload, onLastFmCallReceived);
    case MessageType::lastFmImage:
        return awaitLastFm("Last.fm image", *payload, onLastFmImageReceived);
    case MessageType::historyQuery: {
        const auto request = XPCCodableHelpers::decode<HistoryXPCRequest>(*payload);
        if (!request) {
            logger_.error("History query dropped: undecodable request");
            return std::nullopt;
        }
        if (!onHistoryQueryReceived)
            return encoded(std::optional(historyUnavailable(request->requestId)));
        return awaitHandler<HistoryXPCResponse>(
            "History query", historyQueryTimeout, [id = request->requestId] { return historyTimedOut(id); },
            [callback = onHistoryQueryReceived, request = *request] { return callback(request); });
    }
    case MessageType::lockScreenHello: {
        const auto hello = XPCCodableHelpers::decode<LockScreenAddOnHello>(*payload);
        if (!hello) {
            logger_.error("Lock-screen hello undecodable: answering locked");
            return XPCCodableHelpers::encode(LockScreenAddOnConfiguration::locked);
        }
        if (!onLockScreenHelloReceived)
            return XPCCodableHelpers::encode(LockScreenAddOnConfiguration::locked);
        return awaitHandler<LockScreenAddOnConfiguration>(
            "Lock-screen hello", lockScreenHelloTimeout, [] { return LockScreenAddOnConfiguration::locked; },
            [callback = onLockScreenHelloReceived, hello = *hello] { return callback(hello); });
    }
    }
    return std::nullopt;
}

void MessagePortServer::deliverCommand(std::function<void(const MessagePortServer&)> command) const {
    // In the order of arrival, since the main executor keeps the order of its jobs.
    spawn(mainExecutor(), [owner = lifetime_.watch(), server = this, command = std::move(command)] {
        if (!owner.expired())
            command(*server);
    });
}

void MessagePortServer::deliverNumber(const Bytes& payload,
                                      std::function<void(std::int64_t)> MessagePortServer::* handler) const {
    if (payload.empty())
        return;
    deliverCommand([handler, number = std::int64_t{payload.front()}](const MessagePortServer& server) {
        if (server.*handler)
            (server.*handler)(number);
    });
}

template <class Response, class Request>
std::optional<Bytes> MessagePortServer::awaitLastFm(std::string_view label, const Bytes& payload,
                                                    const AsyncHandler<Response, Request>& callback) const {
    const std::optional<Request> request = XPCCodableHelpers::decode<Request>(payload);
    if (!request || !callback)
        return std::nullopt;
    return awaitHandler<Response>(label, lastFmTimeout, nullptr,
                                  [callback, request = *request] { return callback(request); });
}

template <class Response>
std::optional<Bytes> MessagePortServer::awaitHandler(std::string_view label, double timeout,
                                                     const std::function<Response()>& fallback,
                                                     std::function<Task<Response>()> operation) const {
    const auto cell = std::make_shared<ResultCell<Response>>();
    spawn(poolExecutor(), [cell, operation = std::move(operation)]() -> Task<> {
        std::optional<Response> response;
        try {
            response = co_await operation();
        } catch (...) {
            // A callback that breaks its promise never to fail answers nothing.
        }
        {
            const std::scoped_lock lock(cell->mutex);
            cell->response = std::move(response);
            cell->hasEnded = true;
        }
        cell->filled.notify_all();
    });

    std::unique_lock lock(cell->mutex);
    if (!cell->filled.wait_for(lock, fromSeconds(timeout), [&] { return cell->hasEnded; })) {
        logger_.error("%{public}s handler timed out", label);
        return fallback ? encoded(std::optional(fallback())) : std::nullopt;
    }
    return encoded(cell->response);
}

} // namespace lyrewave
