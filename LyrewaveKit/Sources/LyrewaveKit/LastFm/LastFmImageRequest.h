#pragma once

#include <string>

namespace lyrewave {

/// A widget page's image load, relayed to the main app.
struct LastFmImageRequest {
    std::string requestId;
    /// Absolute.
    std::string url;

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("url", self.url);
    }

    bool operator==(const LastFmImageRequest&) const = default;
};

} // namespace lyrewave
