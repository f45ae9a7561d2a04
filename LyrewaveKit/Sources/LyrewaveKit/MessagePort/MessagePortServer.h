#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LastFm/LastFmXPCResponse.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "LyrewaveKit/Player/LyrewaveAction.h"
#include "LyrewaveKit/Player/LyrewavePlayerState.h"
#include "Platform/Async/Lifetime.h"
#include "Platform/Async/Task.h"
#include "Platform/Log/Logger.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lyrewave {

/// The main app's end of the link to the family's other programs: the main port and four query ports, each
/// served by a thread of its own, one message at a time. Every request must carry the secret of the current
/// start.
///
/// The owner sets the callbacks before `start()`. The synchronous ones run on the main port's thread; the
/// commands on the main executor; the asynchronous ones on the pool, waited for up to a time-out. The
/// destructor stops the server and waits for its threads.
class MessagePortServer {
public:
    template <class Response, class Request>
    using AsyncHandler = std::function<Task<Response>(Request)>;

    /// One of the five ports.
    struct Endpoint {
        enum class Kind { main, query };
        Kind kind = Kind::main;
        /// Of a query port, 0 to 3.
        int index = 0;

        auto operator<=>(const Endpoint&) const = default;
    };

    static constexpr std::string_view portName = "group.pl.brindlemoss.Lyrewave.messageport";
    /// What every port's name begins with: fixed, unlike the client's.
    static constexpr std::string_view portBaseName = portName;
    static constexpr int queryPortCount = 4;
    [[nodiscard]] static std::string queryPortName(std::int64_t index);

    MessagePortServer();
    MessagePortServer(const MessagePortServer&) = delete;
    MessagePortServer& operator=(const MessagePortServer&) = delete;
    ~MessagePortServer();

    /// Makes and stores a new secret, then opens the ports, retrying a name that another process holds until
    /// it frees. Returns at once. Does nothing while the server runs.
    void start();

    /// Closes the ports. Returns without waiting for their threads, which end after the message that they
    /// handle, if any. Each start has its own threads: none of an earlier start outlives its stop for long or
    /// sees a later start's secret.
    void stop();

    /// Turns one message into its reply, checked against `expectedSecret()`.
    [[nodiscard]] std::optional<Bytes>
    handleMessage(std::int32_t identifier, const std::optional<Bytes>& data, bool fromQueryPort) const;

    /// The secret of the last start.
    [[nodiscard]] const std::optional<Bytes>& expectedSecret() const { return expectedSecret_; }

    std::function<void(LyrewaveAction)> onActionReceived;
    std::function<void(std::int64_t)> onVolumeChangeReceived;
    std::function<void(std::int64_t)> onRatingChangeReceived;
    std::function<std::optional<LyrewavePlayerState>()> onStateRequested;
    std::function<std::optional<Bytes>()> onWidgetDataRequested;
    AsyncHandler<LastFmXPCResponse, LastFmXPCRequest> onLastFmQueryReceived;
    AsyncHandler<LastFmPassthroughResponse, LastFmCallRequest> onLastFmCallReceived;
    AsyncHandler<LastFmPassthroughResponse, LastFmImageRequest> onLastFmImageReceived;
    AsyncHandler<HistoryXPCResponse, HistoryXPCRequest> onHistoryQueryReceived;
    /// Seconds.
    double historyQueryTimeout = 8;
    AsyncHandler<LockScreenAddOnConfiguration, LockScreenAddOnHello> onLockScreenHelloReceived;
    /// Seconds.
    double lockScreenHelloTimeout = 3;

private:
    struct Generation;

    void portLoop(const std::shared_ptr<Generation>& generation, Endpoint endpoint);
    [[nodiscard]] std::optional<Bytes> dispatch(std::int32_t identifier, const std::optional<Bytes>& frame,
                                                bool fromQueryPort, const std::optional<Bytes>& secret) const;
    void deliverCommand(std::function<void(const MessagePortServer&)> command) const;
    /// A command whose payload is one number in its first byte, for `handler` when the server has one.
    void deliverNumber(const Bytes& payload,
                       std::function<void(std::int64_t)> MessagePortServer::* handler) const;

    /// A Last.fm request: no answer when it does not decode, without a callback, or after 12 seconds.
    template <class Response, class Request>
    [[nodiscard]] std::optional<Bytes> awaitLastFm(std::string_view label, const Bytes& payload,
                                                   const AsyncHandler<Response, Request>& callback) const;

    template <class Response>
    [[nodiscard]] std::optional<Bytes> awaitHandler(std::string_view label, double timeout,
                                                    const std::function<Response()>& fallback,
                                                    std::function<Task<Response>()> operation) const;

    Logger logger_{"LyrewaveKit", "MessagePortServer"};
    std::optional<Bytes> expectedSecret_;
    std::shared_ptr<Generation> running_;
    Lifetime lifetime_;

    std::mutex threadsMutex_;
    std::condition_variable threadEnded_;
    int threadCount_ = 0;
};

} // namespace lyrewave
