/*
 * Builds two ready-made sets of in-process answers for screenshot runs. Both refuse Last.fm calls
 * as not signed in and images as unreachable, through the same two functions; they differ only in
 * how they answer history requests.
 */
#include "LyrewaveKit/MessagePort/MessagePortLocalResponder.h"

#include "LyrewaveKit/Film/ScreenshotStatsSeed.h"
#include "Platform/Calendar/Calendar.h"

namespace lyrewave {
namespace {

// Keeps the request's id in the failure, as `unreachable` does, so the answer can be matched to
// its request.
Task<LastFmPassthroughResponse> notSignedIn(LastFmCallRequest request) {
    co_return LastFmPassthroughResponse::failure(request.requestId, LastFmPassthroughError::notSignedIn());
}

Task<LastFmPassthroughResponse> unreachable(LastFmImageRequest request) {
    co_return LastFmPassthroughResponse::failure(
        request.requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
}

} // namespace

// The calendar is read for each request, not once when the responder is made.
MessagePortLocalResponder MessagePortLocalResponder::screenshotStats() {
    return {.history = [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
                co_return ScreenshotStatsSeed::response(request, Calendar::current());
            },
            .lastFmCall = notSignedIn,
            .lastFmImage = unreachable};
}

// History fails at once with `unavailable`, the same code that the client gives when the app
// cannot be reached.
MessagePortLocalResponder MessagePortLocalResponder::screenshotRefuseAll() {
    return {.history = [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
                co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                      "screenshot mode");
            },
            .lastFmCall = notSignedIn,
            .lastFmImage = unreachable};
}

} // namespace lyrewave
