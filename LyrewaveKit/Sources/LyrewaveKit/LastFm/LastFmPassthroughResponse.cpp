#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"

#include <fmt/format.h>

namespace lyrewave {

LastFmPassthroughResponse LastFmPassthroughResponse::success(std::string requestId, Bytes data,
                                                             std::optional<std::string> mimeType) {
    return {.requestId = std::move(requestId), .data = std::move(data), .mimeType = std::move(mimeType)};
}

LastFmPassthroughResponse LastFmPassthroughResponse::failure(std::string requestId,
                                                             const LastFmPassthroughError& error) {
    return {.requestId = std::move(requestId), .errorCode = error.code(), .errorMessage = error.message()};
}

LastFmPassthroughResponse LastFmPassthroughResponse::transportFailure(std::string requestId,
                                                                      std::optional<std::int32_t> status) {
    const auto error = [&] {
        if (!status)
            return LastFmPassthroughError::network("Lyrewave isn't reachable.");
        switch (*status) {
        case -1: // the send timed out
        case -2: // the reply did not come in time
            return LastFmPassthroughError::timeout();
        case 0:
            return LastFmPassthroughError::network("Lyrewave didn't answer the request.");
        default:
            return LastFmPassthroughError::network(
                fmt::format("Lyrewave didn't accept the request (message port status {}).", *status));
        }
    }();
    return failure(std::move(requestId), error);
}

} // namespace lyrewave
