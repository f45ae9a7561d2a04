#pragma once

#include "LyrewaveKit/MessagePort/PortClient.h"
#include "Platform/Async/Executor.h"
#include "Platform/MessagePort/RemoteMessagePort.h"

#include <atomic>

namespace lyrewave {

/// One query port's connection, confined to its own serial executor, where its exchanges run one at a
/// time.
class PortClient::QuerySlot {
public:
    QuerySlot(std::size_t index, std::string name);

    const std::size_t index;
    /// The query port that it talks to.
    const std::string name;
    const ExecutorPtr queue;
    /// Queries given to this slot and not yet answered: counted up on the main executor, down on `queue`
    /// just before the answer goes out, so that a query whose caller was cancelled is counted out as well.
    std::atomic<int> load = 0;

    /// On `queue` only: one exchange, on the port that it keeps while it stays valid, waiting for the reply
    /// on `clock`.
    [[nodiscard]] QueryOutcome send(MessageType type, const Bytes& frame, Duration receiveTimeout,
                                    Clock& clock);
    /// On `queue` only.
    void dropPort() { remotePort_.reset(); }

private:
    Logger logger_{"LyrewaveKit", "MessagePortClient"};
    std::unique_ptr<RemoteMessagePort> remotePort_;
};

} // namespace lyrewave
