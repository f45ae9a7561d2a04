#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "Platform/Async/Task.h"

#include <functional>

namespace lyrewave {

/// Answers a client's queries in its own process, where no main app answers (screenshot and film runs).
/// Each callback is safe to call from any task. Nothing answers a Last.fm query or a hello in process.
struct MessagePortLocalResponder {
    std::function<Task<HistoryXPCResponse>(HistoryXPCRequest)> history;
    std::function<Task<LastFmPassthroughResponse>(LastFmCallRequest)> lastFmCall;
    std::function<Task<LastFmPassthroughResponse>(LastFmImageRequest)> lastFmImage;
};

} // namespace lyrewave
