#pragma once

#include "LyrewaveKit/LastFm/LastFmXPCMethod.h"

#include <map>
#include <optional>
#include <string>

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// A typed Last.fm query to the main app. What `params` holds for each method is the main app's affair.
struct LastFmXPCRequest {
    LastFmXPCMethod method = LastFmXPCMethod::getUserInfo;
    std::string requestId;
    std::optional<std::map<std::string, std::string>> params;

    static void codingFields(auto& field, auto& self) {
        field("method", self.method);
        field("requestId", self.requestId);
        field("params", self.params);
    }
};

} // namespace lyrewave
