#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"
#include "Platform/Async/Instant.h"

#include <functional>

namespace lyrewave {

/// The outcome of one pass over the queue.
struct ListenBrainzDrainResult {
    /// Listens accepted in the pass.
    std::int64_t submitted = 0;
    /// Entries that the queue gave up on in the pass.
    std::int64_t dropped = 0;
    /// What ended the pass; nothing when it was told to stop or had nothing left to send.
    std::optional<ListenBrainzFailure> stoppedBy;

    bool operator==(const ListenBrainzDrainResult&) const = default;
};

/// Sends the queue to ListenBrainz in one pass of batches, oldest first, and removes what is accepted.
///
/// A rejected batch is halved down to single listens, so that one bad listen holds back no other. A lone
/// rejection counts against its listen only once the service has accepted something in the pass; until then
/// it is held, and the third held one makes the pass try the newest other listen alone, so that a service
/// that refuses everything costs no listen a rejection. Rate limits are waited out at most
/// `maxRateLimitWaits` times a pass.
namespace ListenBrainzQueueDrainer {

inline constexpr std::int64_t maxRateLimitWaits = 3;
inline constexpr std::chrono::seconds maxRateLimitWait{60};

/// Sends the listens as one request; returning means that all were accepted. Its error is classified.
using Submit = std::function<Task<>(std::vector<ListenBrainzListen>)>;
/// Asked before every batch: false ends the pass.
using IsConnected = std::function<Task<bool>()>;
/// Waits out a rate limit; any error it throws ends the pass as cancelled.
using Sleep = std::function<Task<>(Duration)>;
/// Told of the entries of each accepted request, in queue order, once they have left the queue.
using OnAccepted = std::function<Task<>(std::vector<PendingListen>)>;

/// Runs one pass. It never throws and logs nothing: the queue logs what it gives up.
[[nodiscard]] Task<ListenBrainzDrainResult> drain(std::shared_ptr<ListenBrainzQueue> queue, Submit submit,
                                                  IsConnected isConnected, Sleep sleep,
                                                  OnAccepted onAccepted);

} // namespace ListenBrainzQueueDrainer
} // namespace lyrewave
