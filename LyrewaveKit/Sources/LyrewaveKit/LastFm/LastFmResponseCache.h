#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// Raw Last.fm replies by key, each for its own lifetime, at most `maxEntries` of them and `maxBytes` in
/// all; the oldest stored go first. Expired replies leave at the next lookup or store.
class LastFmResponseCache {
public:
    LastFmResponseCache(Duration ttl, std::int64_t maxEntries, std::int64_t maxBytes);

    [[nodiscard]] std::int64_t count() const { return static_cast<std::int64_t>(entries_.size()); }

    /// The reply under `key` while it lives; the order stays as it was.
    [[nodiscard]] std::optional<Bytes> lookup(const std::string& key, Instant now);
    /// Replaces what `key` held, for `ttl`, or for the cache's own lifetime without one. A reply larger
    /// than the whole cache is not kept, and the old one under `key` is gone all the same.
    void store(Bytes data, const std::string& key, Instant now, std::optional<Duration> ttl,
               bool movesWithEachScrobble);
    /// Forgets every reply that a new scrobble makes stale.
    void dropScrobbleSensitiveEntries();

private:
    struct Entry {
        Bytes data;
        Instant expiresAt;
        bool movesWithEachScrobble;
    };

    void purgeExpired(Instant now);
    void remove(const std::string& key);

    Duration ttl_;
    std::int64_t maxEntries_;
    std::int64_t maxBytes_;
    std::map<std::string, Entry> entries_;
    /// Oldest first.
    std::vector<std::string> order_;
    std::int64_t totalBytes_ = 0;
};

} // namespace lyrewave
