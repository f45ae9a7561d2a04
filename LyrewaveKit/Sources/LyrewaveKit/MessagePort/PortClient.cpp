/*
 * Holds the client's connection to the main port and seals each request for it. exchange needs an
 * earlier connect that succeeded, then reads the secret through seal and sends the frame while its
 * caller waits. The query slots are made here, but their ports are used on the slots' own queues.
 */
#include "LyrewaveKit/MessagePort/PortClient.h"

#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/QuerySlot.h"

#include <fmt/format.h>

namespace lyrewave {

PortClient::PortClient(std::string portBaseName, SecretSource secret, Clock& clock)
    : portBaseName_(std::move(portBaseName)), secret_(std::move(secret)), clock_(clock) {
    for (std::size_t index = 0; index < querySlotCount; ++index)
        querySlots_[index] =
            std::make_shared<QuerySlot>(index, fmt::format("{}.query.{}", portBaseName_, index));
}

PortClient::~PortClient() = default;

bool PortClient::connect() {
    remotePort_ = RemoteMessagePort::connect(portBaseName_);
    return remotePort_ != nullptr;
}

void PortClient::disconnect() {
    remotePort_.reset();
    // Posted rather than done here, because the slot's port belongs to its queue: a query queued
    // earlier still runs first, with the old port. The captured pointer keeps the slot alive until
    // then.
    for (const std::shared_ptr<QuerySlot>& slot : querySlots_)
        slot->queue->post([slot] { slot->dropPort(); });
}

std::optional<Bytes> PortClient::seal(const std::optional<Bytes>& payload) const {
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

std::optional<RemoteMessagePort::Result> PortClient::exchange(MessageType type,
                                                              const std::optional<Bytes>& payload,
                                                              Duration sendTimeout,
                                                              std::optional<Duration> receiveTimeout) {
    // A missing port gives a status that the caller can read, while an empty result is kept for a
    // message that could not be sealed.
    if (!remotePort_)
        return RemoteMessagePort::Result{SendStatus::portFailed, std::nullopt};
    const std::optional<Bytes> frame = seal(payload);
    if (!frame)
        return std::nullopt;
    return remotePort_->send(rawValue(type), *frame, sendTimeout, receiveTimeout);
}

} // namespace lyrewave
