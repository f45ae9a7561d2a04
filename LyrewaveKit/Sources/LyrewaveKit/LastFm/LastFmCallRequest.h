#pragma once

#include <map>
#include <string>

namespace lyrewave {

/// A widget page's read-only Last.fm API call, relayed to the main app.
struct LastFmCallRequest {
    /// Chosen by the requester; the reply carries it back.
    std::string requestId;
    std::string method;
    std::map<std::string, std::string> params;

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("method", self.method);
        field("params", self.params);
    }

    bool operator==(const LastFmCallRequest&) const = default;
};

} // namespace lyrewave
