#pragma once

#include "Platform/Base/Bytes.h"

#include <optional>
#include <string>

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The main app's answer to a `LastFmXPCRequest`.
struct LastFmXPCResponse {
    std::string requestId;
    bool success = false;
    std::optional<std::string> error;
    /// The operation's result.
    std::optional<Bytes> data;

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("success", self.success);
        field("error", self.error);
        field("data", self.data);
    }
};

} // namespace lyrewave
