/*
 * Keeps the listens still to be sent in memory and mirrors them to a JSON file in the background.
 * The public methods reach the entries through `Store`, whose single mutex guards the entries and
 * the write counters. A change raises `requested_`, and one task on the pool writes snapshots
 * until `written_` has caught up. `loadFromDisk` replaces whatever is in memory, so it has to run
 * before the first `enqueue`. A change returns before it is on disk; `flush` waits for that.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

namespace lyrewave {
namespace {

constexpr Logger logger = KitLoggers::listenBrainzQueue;

/// The JSON array of the entries. One that cannot be encoded stays out, rather than keep every other entry
/// off the disk.
Bytes encodeEntries(const std::vector<PendingListen>& entries) {
    const JsonEncoder encoder;
    // The usual case. The loop below runs only when some entry makes the whole array fail, and it
    // then converts the entries one by one to find which.
    if (auto whole = encoder.tryEncode(entries))
        return *std::move(whole);
    Json::Array encodable;
    for (const PendingListen& entry : entries)
        try {
            encodable.push_back(encoder.toJson(entry));
        } catch (const JsonError& error) {
            logger.error("Failed to save pending listens: %s", error);
        }
    return Json(std::move(encodable)).serialize();
}

// Makes a listen fit for JSON, which has no NaN, infinity or malformed text. The time needs no
// such care, since `enqueue` has already refused one that is not finite.
ListenBrainzListen storable(ListenBrainzListen listen) {
    ListenBrainzTrack& track = listen.track;
    if (track.duration && !std::isfinite(*track.duration))
        track.duration.reset();
    track.title = Text::repairedUTF8(track.title);
    track.artist = Text::repairedUTF8(track.artist);
    if (track.album)
        track.album = Text::repairedUTF8(*track.album);
    return listen;
}

// Takes the continuation by value, so that the coroutine holds its own copy while it waits.
Task<> settled(Continuation<> written) {
    co_await written;
}

} // namespace

/// The entries and their writer, shared with the background writes so that these finish after the queue.
class ListenBrainzQueue::Store : public std::enable_shared_from_this<Store> {
public:
    // Has to be owned by a `shared_ptr`, because `requestWrite` calls `shared_from_this`.
    explicit Store(Path file) : file_(std::move(file)) {}

    /// Runs `read` on the entries under the lock.
    decltype(auto) read(auto read) const {
        const std::lock_guard lock(mutex_);
        // The result should be a copy: a reference into the entries would outlive the lock.
        return read(entries_);
    }

    /// Runs `change` on the entries under the lock; when it returns true, the entries are written back.
    decltype(auto) change(auto change) {
        const std::lock_guard lock(mutex_);
        // `change` returns a pair: the result for the caller, and whether the entries must be
        // written. It runs with the mutex held, so it must not call back into the store.
        const auto result = change(entries_);
        if (result.second)
            requestWrite();
        return result.first;
    }

    // Requests no write, as it serves to load what the file already holds.
    void replace(std::deque<PendingListen> entries) {
        const std::lock_guard lock(mutex_);
        entries_ = std::move(entries);
    }

    void save() {
        const std::lock_guard lock(mutex_);
        requestWrite();
    }

    /// Settled once every write requested so far has been made or has failed.
    Continuation<> whenWritten() {
        const std::lock_guard lock(mutex_);
        Continuation<> written;
        // With nothing outstanding it is settled at once. Otherwise it waits for the number of the
        // latest request, and changes made later do not prolong the wait.
        if (written_ >= requested_)
            written.resume();
        else
            waiting_.emplace_back(requested_, written);
        return written;
    }

private:
    // The mutex must be held by the caller.
    void requestWrite() {
        ++requested_;
        // At most one write task exists at a time. A task already under way will see the raised
        // `requested_`, so posting another is needless and could let an older snapshot land last.
        if (std::exchange(isWriting_, true))
            return;
        // The captured pointer keeps the store alive until the task is done, even if the queue has
        // gone.
        poolExecutor()->post([self = shared_from_this()] { self->writeUntilCurrent(); });
    }

    /// Writes the newest entries until no change is left unwritten: changes made meanwhile share a write.
    void writeUntilCurrent() {
        std::unique_lock lock(mutex_);
        while (written_ < requested_) {
            // The number and the snapshot are taken under the same lock, so the snapshot holds
            // every change up to `target`. If requests 4 and 5 arrive while 3 is being written,
            // one further round with target 5 covers both.
            const std::uint64_t target = requested_;
            const std::vector<PendingListen> snapshot(entries_.begin(), entries_.end());
            // Encoding and disk work run without the lock, so that callers can read and change the
            // entries meanwhile.
            lock.unlock();
            try {
                // Mode 0600 lets only the owner read and write the file.
                Files::writeAtomically(file_, encodeEntries(snapshot), 0600);
            } catch (const std::exception& error) {
                logger.error("Failed to save pending listens: %s", error);
            }
            lock.lock();
            // Also set after a failed write; otherwise the loop would retry without end and
            // `flush` would never return. The entries stay in memory, and the next change writes
            // them all again.
            written_ = target;
            std::erase_if(waiting_, [&](const auto& waiter) {
                // Waiters with a higher number stay for a later round, as their changes are not in
                // this snapshot.
                return waiter.first <= target && waiter.second.resume();
            });
        }
        // Cleared under the same lock as the last loop test. A request therefore either is seen by
        // the loop or finds the flag down and posts a new task.
        isWriting_ = false;
    }

    const Path file_;
    mutable std::mutex mutex_;
    std::deque<PendingListen> entries_;
    // Counts the write requests; `written_` is the highest of them that has been dealt with, so it
    // never exceeds this one.
    std::uint64_t requested_ = 0;
    std::uint64_t written_ = 0;
    bool isWriting_ = false;
    // Each waiter with the request number that it waits for.
    std::vector<std::pair<std::uint64_t, Continuation<>>> waiting_;
};

// The store copies the member `file_`, not the parameter, which has been moved from by then;
// `file_` must therefore be initialised before `store_`.
ListenBrainzQueue::ListenBrainzQueue(Path file)
    : file_(std::move(file)), store_(std::make_shared<Store>(file_)) {}

// Does not wait for pending writes. Call `flush` first where the file must be up to date.
ListenBrainzQueue::~ListenBrainzQueue() = default;

std::shared_ptr<ListenBrainzQueue> ListenBrainzQueue::live() {
    const Path folder = Folders::data() / "Lyrewave";
    try {
        // Mode 0700 keeps the folder to its owner.
        Files::createDirectories(folder, 0700);
    } catch (const FileError&) {
        // The first write says why.
    }
    return std::make_shared<ListenBrainzQueue>(folder / fileName);
}

void ListenBrainzQueue::loadFromDisk() {
    // Copies of the listens that writers killed mid-write left; a live writer's stays.
    Files::removeStaleTemporaries(file_);
    std::error_code code;
    // Only a certain absence counts as an empty queue. If the check itself fails, the code goes on
    // to read the file, and the error is logged there.
    if (!std::filesystem::exists(file_, code) && !code) {
        store_->replace({});
        return;
    }
    std::deque<PendingListen> entries;
    try {
        const auto decoded = JsonDecoder{}.decode<std::vector<PendingListen>>(Files::read(file_));
        entries.assign(decoded.begin(), decoded.end());
        logger.info("Loaded %ld pending listens", static_cast<long>(entries.size()));
    } catch (const std::exception& error) {
        logger.error("Pending listens unreadable, moving aside: %s", error);
        // Without this, the next write would replace the unreadable file and its content would be
        // lost. The queue then starts empty.
        moveCorruptFileAside();
        entries.clear();
    }
    store_->replace(std::move(entries));
}

void ListenBrainzQueue::moveCorruptFileAside() {
    Path target = file_;
    // Stays in the same folder, with only the extension changed: "x.json" becomes
    // "x.corrupt.json".
    target.replace_extension("corrupt.json");
    // A rename replaces an older copy in the same step.
    if (std::rename(file_.c_str(), target.c_str()) != 0)
        logger.error("Could not move corrupt pending listens aside: %s", FileError("move", file_));
}

std::int64_t ListenBrainzQueue::count() const {
    return store_->read([](const auto& entries) { return static_cast<std::int64_t>(entries.size()); });
}

// Adds the listen at the end under a fresh id, the handle for `remove` and `recordFailure`. A
// listen that could never be sent is turned away here, rather than take up room.
void ListenBrainzQueue::enqueue(ListenBrainzListen listen, std::optional<UUID> historyTrackId) {
    if (!ListenBrainzSubmission::isSubmittable(listen)) {
        logger.info("Not queueing an unsubmittable listen");
        return;
    }
    PendingListen entry{
        .id = UUID::random(), .listen = storable(std::move(listen)), .historyTrackId = historyTrackId};
    const std::size_t excess = store_->change([&](auto& entries) {
        entries.push_back(std::move(entry));
        // Counted after the new entry is in, so the newest is kept and the oldest go from the
        // front. Usually at most one goes, but a longer list loaded from disk is cut to size in
        // one step.
        const std::size_t over = entries.size() > maxQueueSize ? entries.size() - maxQueueSize : 0;
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(over));
        return std::pair(over, true);
    });
    if (excess > 0)
        logger.error("Queue full, dropped %ld oldest listen(s)", static_cast<long>(excess));
}

std::vector<PendingListen> ListenBrainzQueue::peek(std::int64_t limit) const {
    return store_->read([&](const auto& entries) {
        // A negative limit gives no entries, and one above the size gives them all: 10 asked of 3
        // gives 3.
        const auto count = static_cast<std::ptrdiff_t>(std::clamp<std::int64_t>(limit, 0, entries.size()));
        return std::vector<PendingListen>(entries.begin(), entries.begin() + count);
    });
}

void ListenBrainzQueue::remove(const std::set<UUID>& ids) {
    // Saves a needless write of the file.
    if (ids.empty())
        return;
    store_->change([&](auto& entries) {
        std::erase_if(entries, [&](const PendingListen& entry) { return ids.contains(entry.id); });
        // The 0 is a filler that nobody reads. A write is requested even if no id matched; unknown
        // ids are otherwise ignored.
        return std::pair(0, true);
    });
}

void ListenBrainzQueue::clear() {
    store_->change([](auto& entries) {
        entries.clear();
        return std::pair(0, true);
    });
}

// Counts one more rejection of an entry and drops the entry once `maxAttempts` is reached. The
// search and the change share one lock, so the entry cannot vanish in between.
ListenBrainzQueue::FailureOutcome ListenBrainzQueue::recordFailure(const UUID& id) {
    using enum FailureOutcome::Kind;
    const FailureOutcome outcome = store_->change([&](auto& entries) {
        const auto entry = std::ranges::find(entries, id, &PendingListen::id);
        if (entry == entries.end())
            return std::pair(FailureOutcome{missing}, false);
        // A count read from a file can be the largest there is: it then stays there, and the entry goes.
        const std::int64_t attempts = entry->failureCount == std::numeric_limits<std::int64_t>::max()
                                          ? entry->failureCount
                                          : entry->failureCount + 1;
        // If `maxAttempts` were 5, a count of 3 would become 4 and the entry would stay; the next
        // failure would make it 5 and remove it.
        if (attempts < maxAttempts) {
            entry->failureCount = attempts;
            return std::pair(FailureOutcome{retained, attempts}, true);
        }
        entries.erase(entry);
        return std::pair(FailureOutcome{dropped, attempts}, true);
    });
    if (outcome.kind == dropped)
        logger.error("Giving up on a listen after %ld rejections", static_cast<long>(outcome.attempts));
    // For a dropped entry the number of attempts serves only the log line above and is not passed
    // on.
    return outcome.kind == dropped ? FailureOutcome{dropped} : outcome;
}

Task<> ListenBrainzQueue::flush() {
    // `whenWritten` runs during this call, so the wait covers the changes made before `flush` was
    // called. It also ends when a write fails, so its end does not prove that the file is current.
    return settled(store_->whenWritten());
}

// Writes the entries again although none has changed, for instance to retry after a failed write.
void ListenBrainzQueue::scheduleSave() {
    store_->save();
}

} // namespace lyrewave
