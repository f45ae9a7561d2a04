#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace lyrewave {

/// Cleaned titles kept across launches in one JSON file, so that a title is not cleaned twice: loaded on
/// first use, stamped with a use counter at every hit and store, held to a capacity by dropping the least
/// recently used, and written back whole, in one step, after every store.
///
/// Keys are raw titles compared as Unicode text: canonically equivalent spellings are one key, while case
/// and spaces make different ones. What it returns and writes are the bytes that it was given.
///
/// Its operations run one at a time on a serial executor of its own; it outlives their tasks. One cache owns
/// its file: two on the same file would write over each other.
class TitleCleanerCache {
public:
    static constexpr std::string_view fileName = "TitleCleanerCache.json";

    struct Entry {
        std::string cleaned;
        /// The counter's value when the entry was last stored or hit.
        std::uint64_t lastUsed = 0;

        bool operator==(const Entry&) const = default;
    };

    /// A cache in "TitleCleanerCache.json" of `directory`, else of the folder "Lyrewave" in the user's
    /// application support folder. It touches no file yet.
    TitleCleanerCache(std::optional<Path> directory, std::int64_t capacity);

    /// The stored cleaned title, which becomes the most recently used; nothing for a title never stored.
    /// Writes nothing.
    [[nodiscard]] Task<std::optional<std::string>> lookup(std::string title);

    /// Stores the cleaned title for the title, drops the least recently used entries beyond the capacity
    /// and rewrites the file. Never fails: a failed write is logged and the entries stay in memory. A title
    /// that is not UTF-8 has no place in the file and stays only in memory.
    Task<> store(std::string cleaned, std::string title);

    [[nodiscard]] const Path& fileURL() const { return fileURL_; }
    [[nodiscard]] std::int64_t capacity() const { return capacity_; }

private:
    struct Stored {
        /// The raw title as it was last stored, the member name in the file.
        std::string title;
        Entry entry;
    };
    /// By the normal form C of the raw title.
    using Entries = std::unordered_map<std::string, Stored>;

    void loadOnFirstUse();
    /// A stamp above every one in use, which the file can hold: when none is left, the entries are
    /// numbered anew from 1 in the order of their use first.
    [[nodiscard]] std::uint64_t nextStamp();
    void evictOverflow();
    void save() const;

    const Path fileURL_;
    const std::int64_t capacity_;
    std::optional<Entries> entries_;
    std::uint64_t tick_ = 0;
    ExecutorPtr executor_;
};

} // namespace lyrewave
