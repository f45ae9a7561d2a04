/*
 * Works out how long a reply is kept and how long a transfer may take, from the limits and the
 * arguments alone.
 */
#include "LyrewaveKit/LastFm/LastFmPassthroughLimits.h"

namespace lyrewave {

const LastFmPassthroughLimits& LastFmPassthroughLimits::standard() {
    static const LastFmPassthroughLimits limits;
    return limits;
}

Duration LastFmPassthroughLimits::cacheTTLFor(const LastFmPreparedCall& call) const {
    if (call.method == "user.getInfo")
        return liveCacheTTL;
    if (call.method == "user.getRecentTracks") {
        const auto to = call.params.find("to");
        // An empty `to` counts as none.
        if (to == call.params.end() || to->second.empty())
            return liveCacheTTL;
    }
    return cacheTTL;
}

Duration LastFmPassthroughLimits::httpTimeout(Duration afterWaiting) const {
    Duration timeout = budget - afterWaiting;
    if (timeout >= maxHTTPTimeout)
        timeout = maxHTTPTimeout;
    // Applied last, so the minimum wins: a wait of 8.5 s leaves 0.5 s, which is raised to 1 s.
    if (timeout < minimumHTTPTimeout)
        timeout = minimumHTTPTimeout;
    return timeout;
}

} // namespace lyrewave
