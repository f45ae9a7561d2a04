#pragma once

#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LastFm/LastFmXPCResponse.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/PortServer.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "Platform/Async/Task.h"

#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// The main app's end of the link to the family's other programs: the main port and four query ports, each
/// served by a thread of its own, one message at a time. Every request must carry the secret of the current
/// start.
///
/// It serves every message of the kit, each by its callback below, and while that is absent with the
/// message's fixed answer or none: a hello is answered with the locked configuration, a history query as
/// unavailable. The owner sets the callbacks and the waits before `start()`. The state and the widget data
/// are asked for on the main port's thread; the commands run on the main executor; the asynchronous
/// callbacks on the pool, waited for up to their time-outs. The destructor stops the server and waits for
/// its threads.
class MessagePortServer {
public:
    template <class Response, class Request>
    using AsyncHandler = std::function<Task<Response>(Request)>;
    using Endpoint = PortServer::Endpoint;

    static constexpr std::string_view portName = PortServer::portName;
    /// What every port's name begins with: fixed, unlike the client's.
    static constexpr std::string_view portBaseName = portName;
    static constexpr int queryPortCount = PortServer::queryPortCount;
    [[nodiscard]] static std::string queryPortName(std::int64_t index) {
        return PortServer::queryPortName(index);
    }

    MessagePortServer();
    MessagePortServer(const MessagePortServer&) = delete;
    MessagePortServer& operator=(const MessagePortServer&) = delete;
    ~MessagePortServer() = default;

    /// Makes and stores a new secret and opens the ports, each taking connections once this returns unless
    /// another process holds its name, which its thread then waits for. Does nothing while the server runs.
    void start() { ports_.start(); }
    /// Closes the ports, without waiting for their threads.
    void stop() { ports_.stop(); }

    /// Turns one message into its reply, checked against `expectedSecret()`.
    [[nodiscard]] std::optional<Bytes>
    handleMessage(std::int32_t identifier, const std::optional<Bytes>& data, bool fromQueryPort) const {
        return ports_.handleMessage(identifier, data, fromQueryPort);
    }

    /// The secret of the last start.
    [[nodiscard]] const std::optional<Bytes>& expectedSecret() const { return ports_.expectedSecret(); }

    /// The messages that it serves, by type.
    [[nodiscard]] const PortServer::Table& servedMessages() const { return ports_.table(); }

    std::function<void(LyrewaveAction)> onActionReceived;
    /// 0 to 255.
    std::function<void(std::int64_t)> onVolumeChangeReceived;
    /// 0 to 255.
    std::function<void(std::int64_t)> onRatingChangeReceived;
    std::function<std::optional<LyrewavePlayerState>()> onStateRequested;
    /// The widget data, already written; sent as it is.
    std::function<std::optional<Bytes>()> onWidgetDataRequested;
    AsyncHandler<LastFmXPCResponse, LastFmXPCRequest> onLastFmQueryReceived;
    AsyncHandler<LastFmPassthroughResponse, LastFmCallRequest> onLastFmCallReceived;
    AsyncHandler<LastFmPassthroughResponse, LastFmImageRequest> onLastFmImageReceived;
    AsyncHandler<HistoryXPCResponse, HistoryXPCRequest> onHistoryQueryReceived;
    Duration historyQueryTimeout = HistoryMessages::query.answerTimeout;
    AsyncHandler<LockScreenAddOnConfiguration, LockScreenAddOnHello> onLockScreenHelloReceived;
    Duration lockScreenHelloTimeout = LockScreenMessages::hello.answerTimeout;

private:
    [[nodiscard]] std::vector<std::unique_ptr<ServedMessage>> messages() const;

    /// Last: its threads, which call the callbacks, end first.
    PortServer ports_;
};

} // namespace lyrewave
