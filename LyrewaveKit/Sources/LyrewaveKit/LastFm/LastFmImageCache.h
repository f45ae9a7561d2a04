#pragma once

#include "LyrewaveKit/LastFm/LastFmImage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// Downloaded images by URL, at most `maxEntries` of them and `maxBytes` of image data in all; the least
/// recently used go first. Nothing expires.
class LastFmImageCache {
public:
    LastFmImageCache(std::int64_t maxEntries, std::int64_t maxBytes);

    [[nodiscard]] std::int64_t count() const { return static_cast<std::int64_t>(entries_.size()); }

    /// The image under `key`, which becomes the most recently used.
    [[nodiscard]] std::optional<LastFmImage> lookup(const std::string& key);
    /// Replaces what `key` held; an image larger than the whole cache is not kept.
    void store(LastFmImage image, const std::string& key);

private:
    void remove(const std::string& key);

    std::int64_t maxEntries_;
    std::int64_t maxBytes_;
    std::map<std::string, LastFmImage> entries_;
    /// Least recently used first.
    std::vector<std::string> recency_;
    std::int64_t totalBytes_ = 0;
};

} // namespace lyrewave
