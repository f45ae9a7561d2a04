#include "LyrewaveKit/LastFm/LastFmResponseCache.h"

#include <algorithm>

namespace lyrewave {

LastFmResponseCache::LastFmResponseCache(Duration ttl, std::int64_t maxEntries, std::int64_t maxBytes)
    : ttl_(ttl), maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::optional<Bytes> LastFmResponseCache::lookup(const std::string& key, Instant now) {
    purgeExpired(now);
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    return found->second.data;
}

void LastFmResponseCache::store(Bytes data, const std::string& key, Instant now, std::optional<Duration> ttl,
                                bool movesWithEachScrobble) {
    purgeExpired(now);
    remove(key);
    const auto size = static_cast<std::int64_t>(data.size());
    if (size > maxBytes_)
        return;
    entries_.insert_or_assign(key, Entry{.data = std::move(data),
                                         .expiresAt = now + ttl.value_or(ttl_),
                                         .movesWithEachScrobble = movesWithEachScrobble});
    order_.push_back(key);
    totalBytes_ += size;
    while (static_cast<std::int64_t>(order_.size()) > maxEntries_ || totalBytes_ > maxBytes_) {
        const std::string oldest = order_.front();
        remove(oldest);
    }
}

void LastFmResponseCache::dropScrobbleSensitiveEntries() {
    const std::vector<std::string> keys = order_;
    for (const std::string& key : keys)
        if (const auto found = entries_.find(key);
            found != entries_.end() && found->second.movesWithEachScrobble)
            remove(key);
}

void LastFmResponseCache::purgeExpired(Instant now) {
    const std::vector<std::string> keys = order_;
    for (const std::string& key : keys)
        if (const auto found = entries_.find(key); found != entries_.end() && found->second.expiresAt <= now)
            remove(key);
}

void LastFmResponseCache::remove(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return;
    totalBytes_ -= static_cast<std::int64_t>(found->second.data.size());
    entries_.erase(found);
    std::erase(order_, key);
}

} // namespace lyrewave
