/*
 * Sends queries to another process over a set of query slots and turns each outcome into a typed
 * answer. The typed calls encode their request and hand it to `sendQuery`, which picks a slot,
 * counts the query in its load and posts the blocking send to the slot's serial executor; the
 * coroutine resumes once that job reports an outcome. An outcome is not sent, expired in the
 * queue, or sent with a transport status and perhaps a reply. The typed calls turn every failure
 * into a value of their own result type. With a local responder set, `sendQuery` refuses and
 * nothing leaves the process.
 */
#include "LyrewaveKit/MessagePort/MessagePortClient.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/QuerySlot.h"
#include "LyrewaveKit/Player/XPCCodableHelpers.h"
#include "Platform/Async/Continuation.h"
#include "Platform/MessagePort/SendStatus.h"

#include <fmt/format.h>

#include <algorithm>

namespace lyrewave {
namespace {

// Passed beside the receive timeout, not as part of it: a query with a 10 s receive timeout can
// hold its slot for about 12 s, longer than `queueLimit`, so a query behind a stuck one can
// expire.
constexpr Duration querySendTimeout = 2s;
/// A query that has waited longer than this behind others of its slot is dropped: nobody waits for its
/// answer any more.
constexpr Duration queueLimit = 5s;
// In seconds; `QuerySlot::send` converts them.
constexpr double queryReceiveTimeout = 10;
constexpr double helloReceiveTimeout = 4;

} // namespace

// The executor runs one job at a time, which lets `send` keep and replace `remotePort_` without a
// lock.
MessagePortClient::QuerySlot::QuerySlot(std::size_t slotIndex, std::string portName)
    : index(slotIndex),
      name(std::move(portName)),
      queue(
          makeSerialExecutor(fmt::format("pl.brindlemoss.Lyrewave.messageport.query-client.{}", slotIndex))) {
}

// Blocks the slot's executor until the port gives a result. `NotSent` means that no port could be
// connected; after a send attempt the outcome is `Sent` even if it timed out or failed, so callers
// must check the status.
MessagePortClient::QueryOutcome MessagePortClient::QuerySlot::send(MessageType type, const Bytes& frame,
                                                                   double receiveTimeout) {
    if (!remotePort_ || !remotePort_->isValid()) {
        remotePort_ = RemoteMessagePort::connect(name);
        if (!remotePort_) {
            logger_.error("Cannot send query %d: query port %ld not available", rawValue(type), index);
            return NotSent{};
        }
    }
    RemoteMessagePort::Result result =
        remotePort_->send(rawValue(type), frame, querySendTimeout, fromSeconds(receiveTimeout));
    // A port that became invalid during the send is dropped, so the slot's next query connects
    // anew. This query is not repeated; its result is reported as it came.
    if (!remotePort_->isValid())
        remotePort_.reset();
    return Sent{result.status, std::move(result.reply)};
}

// Picks the least loaded slot, searching from the one after `after`; the strict comparison gives a
// tie to the first slot found, so idle slots take turns. With loads 1, 0, 2, 0 and `after` 1 the
// search starts at slot 2, moves to slot 3 for its load of 0, and keeps it against slot 1, which
// is equal. `load` must not be empty.
std::size_t MessagePortClient::pickQuerySlot(std::span<const int> load, std::optional<std::size_t> after) {
    const std::size_t count = load.size();
    const std::size_t start = after ? (*after + 1) % count : 0;
    std::size_t best = start;
    for (std::size_t step = 1; step < count; ++step)
        if (const std::size_t slot = (start + step) % count; load[slot] < load[best])
            best = slot;
    return best;
}

Task<MessagePortClient::QueryOutcome> MessagePortClient::sendQuery(MessageType type, Bytes payload,
                                                                   double receiveTimeout) {
    // Catches callers without a local answer of their own, such as `sendLockScreenHello`.
    if (localResponder_) {
        logger_.error("sendQuery: refused, the client answers locally");
        co_return NotSent{};
    }
    if (!isQuery(type)) {
        logger_.error("sendQuery: message type %d is not a query", rawValue(type));
        co_return NotSent{};
    }
    // A snapshot: jobs may lower the counters while they are copied, so the choice can be slightly
    // out of date, which costs no more than a less even spread.
    std::array<int, querySlotCount> load{};
    std::ranges::transform(querySlots_, load.begin(), [](const auto& slot) { return slot->load.load(); });
    const std::size_t index = pickQuerySlot(load, lastQuerySlot_);
    lastQuerySlot_ = index;
    // Raised before posting, so that the load covers waiting queries as well as the running one.
    ++querySlots_[index]->load;

    // Nothing of the client is used after the wait, which may outlive it.
    const Continuation<QueryOutcome> outcome;
    querySlots_[index]->queue->post([slot = querySlots_[index], &clock = clock_, enqueued = clock_.now(),
                                     secret = secret_, type, payload = std::move(payload), receiveTimeout,
                                     outcome, logger = logger_] {
        // Each path of the job must end here exactly once: without it the caller would wait for
        // good and the slot would look busy. The load drops before the resume, so a follow-up
        // query already sees the slot as free.
        const auto answer = [&](QueryOutcome result) {
            --slot->load;
            outcome.resume(std::move(result));
        };
        // Checked when the job's turn comes, not by a timer: a query queued behind a 10 s send is
        // told only after those 10 s that it expired. A wait of exactly 5 s is still sent.
        if (clock.now() - enqueued > queueLimit) {
            logger.error("Query %d not sent: it waited too long for query port %ld", rawValue(type),
                         slot->index);
            answer(ExpiredInQueue{});
            return;
        }
        // The secret is asked for at sending time, not at queueing time, so a query that has
        // waited is sealed with the secret that is current now.
        const std::optional<Bytes> frame = [&]() -> std::optional<Bytes> {
            const std::optional<Bytes> key = secret();
            return key ? MessagePortWire::seal(payload, *key) : std::nullopt;
        }();
        if (!frame) {
            logger.error("Query %d not sent: IPC connection secret unavailable", rawValue(type));
            answer(NotSent{});
            return;
        }
        answer(slot->send(type, *frame, receiveTimeout));
    });

    const Logger logger = logger_;
    QueryOutcome result = co_await outcome;
    // Only transport failures are logged here; the other two outcomes were logged where they
    // arose.
    if (const auto* sent = std::get_if<Sent>(&result); sent && sent->status != SendStatus::success)
        logger.debug("Query %d on query port %ld failed, status: %d", rawValue(type), index, sent->status);
    co_return result;
}

// All failures become an empty result, and a local responder is not asked: its presence alone
// gives nothing.
Task<std::optional<LastFmXPCResponse>> MessagePortClient::lastFmQuery(LastFmXPCRequest request) {
    if (localResponder_)
        co_return std::nullopt;
    const std::optional<Bytes> payload = XPCCodableHelpers::encode(request);
    if (!payload)
        co_return std::nullopt;
    const QueryOutcome outcome = co_await sendQuery(MessageType::lastFmQuery, *payload, queryReceiveTimeout);
    if (const auto* sent = std::get_if<Sent>(&outcome);
        sent && sent->status == SendStatus::success && sent->reply)
        co_return XPCCodableHelpers::decode<LastFmXPCResponse>(*sent->reply);
    co_return std::nullopt;
}

Task<LastFmPassthroughResponse> MessagePortClient::lastFmCall(LastFmCallRequest request) {
    if (localResponder_)
        co_return co_await localResponder_->lastFmCall(std::move(request));
    co_return co_await passthrough(MessageType::lastFmCall, request.requestId,
                                   XPCCodableHelpers::encode(request));
}

Task<LastFmPassthroughResponse> MessagePortClient::lastFmImage(LastFmImageRequest request) {
    if (localResponder_)
        co_return co_await localResponder_->lastFmImage(std::move(request));
    co_return co_await passthrough(MessageType::lastFmImage, request.requestId,
                                   XPCCodableHelpers::encode(request));
}

// Takes the id beside the encoded payload because every failure made here must carry it. No
// payload or no port becomes a network error, and expiry in the queue a timeout.
Task<LastFmPassthroughResponse> MessagePortClient::passthrough(MessageType type, std::string requestId,
                                                               std::optional<Bytes> payload) {
    const auto unreachable = [&] {
        return LastFmPassthroughResponse::failure(
            requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
    };
    if (!payload)
        co_return unreachable();
    const QueryOutcome outcome = co_await sendQuery(type, *payload, queryReceiveTimeout);
    if (std::holds_alternative<NotSent>(outcome))
        co_return unreachable();
    if (std::holds_alternative<ExpiredInQueue>(outcome))
        co_return LastFmPassthroughResponse::failure(requestId, LastFmPassthroughError::timeout());
    const Sent& sent = std::get<Sent>(outcome);
    if (sent.status == SendStatus::success && sent.reply)
        if (auto response = XPCCodableHelpers::decode<LastFmPassthroughResponse>(*sent.reply))
            co_return *response;
    // Also reached with a status of success, when the reply is absent or does not decode.
    co_return LastFmPassthroughResponse::transportFailure(requestId, sent.status);
}

// Unlike `passthrough`, it keeps a failed transport apart from a delivered request whose reply is
// absent or unreadable: the latter is `unavailable`, not a transport failure.
Task<HistoryXPCResponse> MessagePortClient::historyQuery(HistoryXPCRequest request) {
    if (localResponder_)
        co_return co_await localResponder_->history(std::move(request));
    const std::optional<Bytes> payload = XPCCodableHelpers::encode(request);
    if (!payload)
        co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                              "Could not send the request to Lyrewave");
    const QueryOutcome outcome = co_await sendQuery(MessageType::historyQuery, *payload, queryReceiveTimeout);
    if (std::holds_alternative<NotSent>(outcome))
        co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                              "Lyrewave is not reachable");
    if (std::holds_alternative<ExpiredInQueue>(outcome))
        co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::timeout,
                                              "Lyrewave did not answer in time");
    const Sent& sent = std::get<Sent>(outcome);
    if (sent.status != SendStatus::success)
        co_return HistoryXPCResponse::transportFailure(request.requestId, sent.status);
    if (sent.reply)
        if (auto response = XPCCodableHelpers::decode<HistoryXPCResponse>(*sent.reply))
            co_return *response;
    co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                          "Lyrewave did not answer the request");
}

// Every failure ends in `locked`: no encoding, no port, expiry, a bad status, or a reply that does
// not decode. Only a decoded configuration can give anything else.
Task<LockScreenAddOnConfiguration> MessagePortClient::sendLockScreenHello(LockScreenAddOnHello hello) {
    const std::optional<Bytes> payload = XPCCodableHelpers::encode(hello);
    if (!payload) {
        logger_.error("Lock-screen hello not sent: it did not encode");
        co_return LockScreenAddOnConfiguration::locked;
    }
    const QueryOutcome outcome =
        co_await sendQuery(MessageType::lockScreenHello, *payload, helloReceiveTimeout);
    if (const auto* sent = std::get_if<Sent>(&outcome);
        sent && sent->status == SendStatus::success && sent->reply)
        if (auto configuration = XPCCodableHelpers::decode<LockScreenAddOnConfiguration>(*sent->reply))
            co_return *configuration;
    co_return LockScreenAddOnConfiguration::locked;
}

} // namespace lyrewave
