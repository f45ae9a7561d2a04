#pragma once

#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/UUID.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace lyrewave {

/// One listen that still has to reach ListenBrainz.
struct PendingListen {
    UUID id;
    ListenBrainzListen listen;
    /// Rejections recorded so far.
    std::int64_t failureCount = 0;
    /// The caller's, carried unchanged.
    std::optional<UUID> historyTrackId;

    bool operator==(const PendingListen&) const = default;

    static void codingFields(auto& field, auto& self) {
        field("id", self.id);
        field("listen", self.listen);
        field.orDefault("failureCount", self.failureCount);
        field("historyTrackId", self.historyTrackId);
    }
};

/// The listens that still have to reach ListenBrainz, oldest first, in memory and in one JSON file, so that
/// they outlive restarts, lost networks and outages.
///
/// Every operation is safe on any thread and none waits for the disk: each change is written back in the
/// background, one write after the other, and changes that arrive while a write runs go to disk together
/// in the next, which always holds the newest state. `flush` waits until the file holds every change made
/// before it; the writes and a `flush` go on after the queue is gone.
class ListenBrainzQueue {
public:
    static constexpr std::string_view fileName = "pending_listens.json";
    static constexpr std::int64_t maxQueueSize = 10'000;
    /// The rejection at which a listen is given up.
    static constexpr std::int64_t maxAttempts = 5;

    struct FailureOutcome {
        enum class Kind {
            /// Still queued, with `attempts` rejections.
            retained,
            /// Given up and removed.
            dropped,
            /// No entry has that identifier.
            missing,
        };

        Kind kind;
        std::int64_t attempts = 0;

        bool operator==(const FailureOutcome&) const = default;
    };

    /// An empty queue kept in `file`, which it does not read yet.
    explicit ListenBrainzQueue(Path file);
    ~ListenBrainzQueue();
    ListenBrainzQueue(const ListenBrainzQueue&) = delete;
    ListenBrainzQueue& operator=(const ListenBrainzQueue&) = delete;

    /// The queue in "pending_listens.json" of the folder "Lyrewave" in the user's application support
    /// folder, which it makes (0700) when missing, ignoring a failure.
    [[nodiscard]] static std::shared_ptr<ListenBrainzQueue> live();

    /// Replaces the entries with the file's. A missing file gives none; an unreadable one is moved aside.
    /// Temporaries of the file that killed writers left are removed first.
    void loadFromDisk();
    /// Moves the file to "<name>.corrupt.json" beside it, replacing an older copy.
    void moveCorruptFileAside();

    [[nodiscard]] std::int64_t count() const;

    /// Appends the listen unless it is not submittable, dropping the oldest beyond `maxQueueSize`. A duration
    /// that is not finite is stored as absent, and text that is not UTF-8 with U+FFFD in place of broken
    /// bytes, so that every listen has a stored form.
    void enqueue(ListenBrainzListen listen, std::optional<UUID> historyTrackId = std::nullopt);

    /// The first `limit` entries; below zero counts as none.
    [[nodiscard]] std::vector<PendingListen> peek(std::int64_t limit) const;

    /// Removes the entries with these identifiers. An empty set changes and writes nothing.
    void remove(const std::set<UUID>& ids);
    void clear();

    /// Counts one rejection of the entry, and removes it at the `maxAttempts`-th.
    FailureOutcome recordFailure(const UUID& id);

    /// Returns once the file holds every change made before the call, or once writing it has failed.
    Task<> flush();

    /// Writes the current entries back in the background.
    void scheduleSave();

    [[nodiscard]] const Path& file() const { return file_; }

private:
    class Store;

    Path file_;
    std::shared_ptr<Store> store_;
};

} // namespace lyrewave
