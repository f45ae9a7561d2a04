/*
 * Carries one query from the client to a query port and back. sendQuery picks a slot and posts a
 * job to its serial queue; the job checks how long it waited, seals the payload, lets
 * QuerySlot::send do the exchange and resumes the waiting coroutine. The job holds its own copies
 * of what it needs, apart from the clock, which must outlive every queued query.
 */
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/PortClient.h"
#include "LyrewaveKit/MessagePort/QuerySlot.h"
#include "Platform/Async/Continuation.h"
#include "Platform/MessagePort/SendStatus.h"

#include <fmt/format.h>

#include <algorithm>

namespace lyrewave {
namespace {

constexpr Duration querySendTimeout = 2s;
/// A query that has waited longer than this behind others of its slot is dropped: nobody waits for its
/// answer any more.
constexpr Duration queueLimit = 5s;

} // namespace

PortClient::QuerySlot::QuerySlot(std::size_t slotIndex, std::string portName)
    : index(slotIndex),
      name(std::move(portName)),
      queue(
          makeSerialExecutor(fmt::format("pl.brindlemoss.Lyrewave.messageport.query-client.{}", slotIndex))) {
}

PortClient::QueryOutcome PortClient::QuerySlot::send(MessageType type, const Bytes& frame,
                                                     Duration receiveTimeout, Clock& clock) {
    // The connection is kept from one query to the next and looked up again only when it is
    // missing or no longer valid.
    if (!remotePort_ || !remotePort_->isValid()) {
        remotePort_ = RemoteMessagePort::connect(name);
        if (!remotePort_) {
            logger_.error("Cannot send query %d: query port %ld not available", rawValue(type), index);
            return NotSent{};
        }
    }
    RemoteMessagePort::Result result =
        remotePort_->send(rawValue(type), frame, querySendTimeout, receiveTimeout, &clock);
    // A hang-up after the reply is seen before the next query.
    if (!remotePort_->isOpen())
        remotePort_.reset();
    return Sent{result.status, std::move(result.reply)};
}

// Moves only to a strictly smaller load, so the first of equal slots wins. With loads 1, 0, 0, 2
// and `after` 1 it starts at slot 2 and keeps it; with `after` 3 it starts at slot 0 and moves to
// slot 1. The loads must not be empty, since the index is taken modulo their count.
std::size_t PortClient::pickQuerySlot(std::span<const int> load, std::optional<std::size_t> after) {
    const std::size_t count = load.size();
    const std::size_t start = after ? (*after + 1) % count : 0;
    std::size_t best = start;
    for (std::size_t step = 1; step < count; ++step)
        if (const std::size_t slot = (start + step) % count; load[slot] < load[best])
            best = slot;
    return best;
}

Task<PortClient::QueryOutcome> PortClient::sendQuery(MessageType type, Bytes payload,
                                                     Duration receiveTimeout) {
    if (refusesQueries_) {
        logger_.error("sendQuery: refused, the client answers locally");
        co_return NotSent{};
    }
    if (!isQuery(type)) {
        logger_.error("sendQuery: message type %d is not a query", rawValue(type));
        co_return NotSent{};
    }
    std::array<int, querySlotCount> load{};
    std::ranges::transform(querySlots_, load.begin(), [](const auto& slot) { return slot->load.load(); });
    const std::size_t index = pickQuerySlot(load, lastQuerySlot_);
    lastQuerySlot_ = index;
    // Counted before the job is posted, so that the load covers waiting queries as well as the
    // running one.
    ++querySlots_[index]->load;

    // Nothing of the client is used after the wait, which may outlive it.
    const Continuation<QueryOutcome> outcome;
    querySlots_[index]->queue->post([slot = querySlots_[index], &clock = clock_, enqueued = clock_.now(),
                                     secret = secret_, type, payload = std::move(payload), receiveTimeout,
                                     outcome, logger = logger_] {
        // Each way out of the job calls this once: a path that missed it would leave the slot's
        // load too high and the coroutine waiting. The load drops first, so the resumed code sees
        // the lower count.
        const auto answer = [&](QueryOutcome result) {
            --slot->load;
            outcome.resume(std::move(result));
        };
        if (clock.now() - enqueued > queueLimit) {
            logger.error("Query %d not sent: it waited too long for query port %ld", rawValue(type),
                         slot->index);
            answer(ExpiredInQueue{});
            return;
        }
        // The secret is read now rather than when the query was queued, so one that changed during
        // the wait is picked up.
        const std::optional<Bytes> frame = [&]() -> std::optional<Bytes> {
            const std::optional<Bytes> key = secret();
            return key ? MessagePortWire::seal(payload, *key) : std::nullopt;
        }();
        if (!frame) {
            logger.error("Query %d not sent: IPC connection secret unavailable", rawValue(type));
            answer(NotSent{});
            return;
        }
        answer(slot->send(type, *frame, receiveTimeout, clock));
    });

    // Copied before the wait, because logger_ may be gone with the client when the coroutine
    // resumes.
    const Logger logger = logger_;
    QueryOutcome result = co_await outcome.taken();
    if (const auto* sent = std::get_if<Sent>(&result); sent && sent->status != SendStatus::success)
        logger.debug("Query %d on query port %ld failed, status: %d", rawValue(type), index, sent->status);
    co_return result;
}

} // namespace lyrewave
