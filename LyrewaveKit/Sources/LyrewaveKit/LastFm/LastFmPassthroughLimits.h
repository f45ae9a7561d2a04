#pragma once

#include "LyrewaveKit/LastFm/LastFmPassthroughPolicy.h"
#include "Platform/Async/Instant.h"

#include <cstdint>

namespace lyrewave {

/// The numbers of the widget passthrough: its two rates with the waits they may queue, how long replies are
/// kept, and the time budget of one request.
struct LastFmPassthroughLimits {
    /// Last.fm calls started within any one second.
    std::int64_t requestsPerSecond = 5;
    /// Calls that may wait for a later second at once.
    std::int64_t queueCapacity = 30;
    std::int64_t imagesPerSecond = 10;
    std::int64_t imageQueueCapacity = 60;
    Duration cacheTTL = 60s;
    /// For replies that follow the user's listening closely.
    Duration liveCacheTTL = 10s;
    /// From a request's arrival to its answer: the wait for a slot comes out of it.
    Duration budget = 9s;
    Duration maxHTTPTimeout = 8s;
    Duration minimumHTTPTimeout = 1s;

    [[nodiscard]] static const LastFmPassthroughLimits& standard();

    /// `liveCacheTTL` for "user.getInfo" and for recent tracks without an end, else `cacheTTL`.
    [[nodiscard]] Duration cacheTTLFor(const LastFmPreparedCall& call) const;
    /// What is left of the budget after the wait, within the two bounds.
    [[nodiscard]] Duration httpTimeout(Duration afterWaiting) const;

    bool operator==(const LastFmPassthroughLimits&) const = default;
};

} // namespace lyrewave
