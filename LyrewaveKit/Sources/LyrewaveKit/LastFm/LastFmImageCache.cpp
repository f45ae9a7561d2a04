/*
 * Holds the images in a map, their keys in a list ordered by use, and a running byte total. The
 * three change together, so each key in the map stands exactly once in the list.
 */
#include "LyrewaveKit/LastFm/LastFmImageCache.h"

#include <algorithm>

namespace lyrewave {

LastFmImageCache::LastFmImageCache(std::int64_t maxEntries, std::int64_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::optional<LastFmImage> LastFmImageCache::lookup(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    std::erase(recency_, key);
    recency_.push_back(key);
    return found->second;
}

void LastFmImageCache::store(LastFmImage image, const std::string& key) {
    // Takes the old image's bytes and key out first, even when the new image then proves too large
    // to keep.
    remove(key);
    const auto size = static_cast<std::int64_t>(image.data.size());
    if (size > maxBytes_)
        return;
    entries_.insert_or_assign(key, std::move(image));
    recency_.push_back(key);
    totalBytes_ += size;
    while (static_cast<std::int64_t>(recency_.size()) > maxEntries_ || totalBytes_ > maxBytes_) {
        // A copy, because `remove` erases this very string from `recency_` while it still needs
        // the key.
        const std::string least = recency_.front();
        remove(least);
    }
}

void LastFmImageCache::remove(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return;
    totalBytes_ -= static_cast<std::int64_t>(found->second.data.size());
    entries_.erase(found);
    std::erase(recency_, key);
}

} // namespace lyrewave
