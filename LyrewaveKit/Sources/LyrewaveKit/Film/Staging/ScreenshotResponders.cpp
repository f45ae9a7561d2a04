/*
 * Answers history and Last.fm requests on the spot, through coroutines that await nothing. The two
 * public functions bundle these handlers into responders that share both Last.fm refusals and
 * differ only in how they treat history.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotResponders.h"

#include "LyrewaveKit/Film/Staging/ScreenshotStatsSeed.h"
#include "Platform/Calendar/Calendar.h"

namespace lyrewave::ScreenshotResponders {
namespace {

// Like the other handlers, it takes its request by value, so the coroutine's frame holds its own
// copy and does not depend on the caller's object staying alive.
Task<LastFmPassthroughResponse> notSignedIn(LastFmCallRequest request) {
    co_return LastFmPassthroughResponse::failure(request.requestId, LastFmPassthroughError::notSignedIn());
}

Task<LastFmPassthroughResponse> unreachable(LastFmImageRequest request) {
    co_return LastFmPassthroughResponse::failure(
        request.requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
}

Task<HistoryXPCResponse> seeded(HistoryXPCRequest request) {
    // The calendar is fetched anew for each request, not kept from when the responder was made.
    co_return ScreenshotStatsSeed::response(request, Calendar::current());
}

Task<HistoryXPCResponse> refused(HistoryXPCRequest request) {
    co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                          "screenshot mode");
}

} // namespace

MessagePortLocalResponder screenshotStats() {
    return {.history = seeded, .lastFmCall = notSignedIn, .lastFmImage = unreachable};
}

MessagePortLocalResponder screenshotRefuseAll() {
    return {.history = refused, .lastFmCall = notSignedIn, .lastFmImage = unreachable};
}

} // namespace lyrewave::ScreenshotResponders
