#pragma once

#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

/// The answer to a relayed call or image load. A failure carries a code and a message and never data.
struct LastFmPassthroughResponse {
    std::string requestId;
    /// Last.fm's answer to a call, or an image's bytes.
    std::optional<Bytes> data;
    /// Where known (images).
    std::optional<std::string> mimeType;
    std::optional<std::string> errorCode;
    std::optional<std::string> errorMessage;

    [[nodiscard]] static LastFmPassthroughResponse
    success(std::string requestId, Bytes data, std::optional<std::string> mimeType = std::nullopt);
    [[nodiscard]] static LastFmPassthroughResponse failure(std::string requestId,
                                                           const LastFmPassthroughError& error);
    /// For a request that the main app did not answer, given the message port's send status: absent when
    /// there was no port to send to.
    [[nodiscard]] static LastFmPassthroughResponse transportFailure(std::string requestId,
                                                                    std::optional<std::int32_t> status);

    [[nodiscard]] bool isSuccess() const { return !errorCode && data; }

    static void codingFields(auto& field, auto& self) {
        field("requestId", self.requestId);
        field("data", self.data);
        field("mimeType", self.mimeType);
        field("errorCode", self.errorCode);
        field("errorMessage", self.errorMessage);
    }

    bool operator==(const LastFmPassthroughResponse&) const = default;
};

} // namespace lyrewave
