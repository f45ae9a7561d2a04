/*
 * Sends the queued listens in one pass: `drain` asks for the connection, takes a batch from
 * `nextBatch` and hands it to `submit`, until a batch comes back empty or a step returns a
 * failure. `submit` resends after a rate limit and calls itself on the halves of a rejected batch.
 * Entries leave the queue through `accept` or, at their last rejection, through `record`, so what
 * a stopped pass did not send stays queued for a later one. Rejections, waits and the probed
 * listen are remembered in `Pass`, so they are forgotten when the pass ends.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueueDrainer.h"

#include <algorithm>

namespace lyrewave::ListenBrainzQueueDrainer {
namespace {

constexpr std::size_t batchSize = ListenBrainzSubmission::maxListensPerRequest;
// Stands in when the failure names no wait. The cap applies to both: 10 s stays 10 s, while a
// server's 3600 s becomes 60 s.
constexpr std::chrono::seconds defaultRateLimitWait{10};

using Kind = ListenBrainzFailure::Kind;
/// What a step of the pass ends in: nothing to go on, or the failure that stops the pass.
using Outcome = std::optional<ListenBrainzFailure>;

// Copies the listens, because the entries are needed after the request for a retry, for halving
// and for the removal.
std::vector<ListenBrainzListen> listensOf(const std::vector<PendingListen>& entries) {
    std::vector<ListenBrainzListen> listens;
    listens.reserve(entries.size());
    for (const PendingListen& entry : entries)
        listens.push_back(entry.listen);
    return listens;
}

std::set<UUID> idsOf(const std::vector<PendingListen>& entries) {
    std::set<UUID> ids;
    for (const PendingListen& entry : entries)
        ids.insert(entry.id);
    return ids;
}

/// The state of one pass, which lives in the frame of `drain`.
class Pass {
public:
    Pass(std::shared_ptr<ListenBrainzQueue> queue, Submit submit, Sleep sleep, OnAccepted onAccepted)
        : queue_(std::move(queue)),
          submit_(std::move(submit)),
          sleep_(std::move(sleep)),
          onAccepted_(std::move(onAccepted)) {}

    /// The next batch: the oldest entries not rejected in this pass.
    [[nodiscard]] std::vector<PendingListen> nextBatch() const {
        // Rejected entries may still stand at the front of the queue, so as many more are read as
        // were rejected; otherwise they could fill the batch and hide the entries behind them.
        std::vector<PendingListen> batch =
            queue_->peek(static_cast<std::int64_t>(rejectedThisPass_.size() + batchSize));
        std::erase_if(batch,
                      [&](const PendingListen& entry) { return rejectedThisPass_.contains(entry.id); });
        // Rejected entries that the queue has dropped are not among those read. With three
        // rejected and one of them dropped, two are erased from `batchSize` + 3, and the one too
        // many is cut here.
        if (batch.size() > batchSize)
            batch.resize(batchSize);
        return batch;
    }

    Task<Outcome> submit(std::vector<PendingListen> entries) {
        // `probe` may have sent a listen that the later half of a batch still holds. Without this
        // check it would be submitted twice.
        std::erase_if(entries, [&](const PendingListen& entry) { return probedIDs_.contains(entry.id); });
        if (entries.empty())
            co_return std::nullopt;
        for (;;) {
            // The error is carried out of the handler because `co_await` is not allowed inside
            // one.
            std::exception_ptr error;
            try {
                co_await submit_(listensOf(entries));
            } catch (...) {
                error = std::current_exception();
            }
            if (!error) {
                co_await accept(entries);
                co_return std::nullopt;
            }
            const ListenBrainzFailure failure = ListenBrainzFailure::of(error);
            switch (failure.kind()) {
            case Kind::rateLimited:
                // The count spans the whole pass, not one batch: three limits are waited out, and
                // the fourth ends the pass.
                if (rateLimitWaits_ >= maxRateLimitWaits)
                    co_return failure;
                ++rateLimitWaits_;
                if (!co_await waitOut(failure))
                    co_return ListenBrainzFailure(Kind::cancelled);
                continue;
            case Kind::rejected:
                if (entries.size() > 1) {
                    // Five entries split into two and three, so neither half is ever empty. The
                    // older half goes first, and if it stops the pass, the newer one is not sent.
                    const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
                    if (Outcome stop = co_await submit({entries.begin(), middle}))
                        co_return stop;
                    co_return co_await submit({middle, entries.end()});
                }
                co_return co_await rejectAlone(entries.front().id);
            default:
                co_return failure;
            }
        }
    }

    ListenBrainzDrainResult result;

private:
    Task<> accept(std::vector<PendingListen> entries) {
        // Removal comes before the callback, so that an error thrown there cannot leave accepted
        // listens in the queue to be sent again.
        queue_->remove(idsOf(entries));
        result.submitted += static_cast<std::int64_t>(entries.size());
        co_await onAccepted_(entries);
        confirmRejections();
    }

    /// False when the sleep failed.
    Task<bool> waitOut(ListenBrainzFailure failure) {
        // Capped in seconds first: a server's wait can be the largest 64-bit number, which fits no finer
        // unit.
        const std::chrono::seconds wait =
            std::min(failure.retryAfter().value_or(defaultRateLimitWait), maxRateLimitWait);
        try {
            co_await sleep_(wait);
        } catch (...) {
            co_return false;
        }
        co_return true;
    }

    Task<Outcome> rejectAlone(UUID id) {
        // Without this mark `nextBatch` would pick the same entry again and the pass would not
        // end, since a rejected entry usually stays queued.
        rejectedThisPass_.insert(id);
        if (hasAccepted_) {
            record(id);
            co_return std::nullopt;
        }
        unconfirmedRejections_.push_back(id);
        if (unconfirmedRejections_.size() < 3)
            co_return std::nullopt;
        co_return co_await probe();
    }

    void record(const UUID& id) {
        if (queue_->recordFailure(id).kind == ListenBrainzQueue::FailureOutcome::Kind::dropped)
            ++result.dropped;
    }

    /// From the first acceptance on, lone rejections count: the ones held until then too.
    void confirmRejections() {
        // The exchange sets the flag and tells whether it was set, so held rejections are recorded
        // once. If two are held when a batch is accepted, both count then; if the pass stops
        // earlier, neither does.
        if (std::exchange(hasAccepted_, true))
            return;
        for (const UUID& id : std::exchange(unconfirmedRejections_, {}))
            record(id);
    }

    /// Tries the newest listen not yet tried alone, to learn whether the service takes anything at all.
    Task<Outcome> probe() {
        // The queue can be read only from its front, so finding the newest entry takes all of it.
        const std::vector<PendingListen> entries = queue_->peek(queue_->count());
        const auto candidate =
            std::find_if(entries.rbegin(), entries.rend(), [&](const PendingListen& entry) {
                return !rejectedThisPass_.contains(entry.id) && !probedIDs_.contains(entry.id);
            });
        // With exactly three listens queued, all rejected alone, the pass ends here and none of
        // them is charged a rejection.
        if (candidate == entries.rend())
            co_return ListenBrainzFailure(Kind::rejected);
        // Unlike in `submit`, a rate limit is not waited out here: whatever fails ends the pass.
        try {
            co_await submit_({candidate->listen});
        } catch (...) {
            co_return ListenBrainzFailure::of(std::current_exception());
        }
        probedIDs_.insert(candidate->id);
        // This also records the three held rejections and sets `hasAccepted_`, so a pass probes at
        // most once.
        co_await accept({*candidate});
        co_return std::nullopt;
    }

    std::shared_ptr<ListenBrainzQueue> queue_;
    Submit submit_;
    Sleep sleep_;
    OnAccepted onAccepted_;
    std::int64_t rateLimitWaits_ = 0;
    std::set<UUID> rejectedThisPass_;
    bool hasAccepted_ = false;
    std::vector<UUID> unconfirmedRejections_;
    std::set<UUID> probedIDs_;
};

} // namespace

Task<ListenBrainzDrainResult> drain(std::shared_ptr<ListenBrainzQueue> queue, Submit submit,
                                    IsConnected isConnected, Sleep sleep, OnAccepted onAccepted) {
    Pass pass(std::move(queue), std::move(submit), std::move(sleep), std::move(onAccepted));
    try {
        while (co_await isConnected()) {
            std::vector<PendingListen> batch = pass.nextBatch();
            if (batch.empty())
                break;
            if (Outcome stop = co_await pass.submit(std::move(batch))) {
                pass.result.stoppedBy = std::move(stop);
                break;
            }
        }
    } catch (...) {
        // Errors from `isConnected` and `onAccepted` arrive here, and the counts gathered so far
        // are still returned.
        pass.result.stoppedBy = ListenBrainzFailure::of(std::current_exception());
    }
    co_return pass.result;
}

} // namespace lyrewave::ListenBrainzQueueDrainer
