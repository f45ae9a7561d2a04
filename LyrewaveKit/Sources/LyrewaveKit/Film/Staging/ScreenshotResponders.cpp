#include "LyrewaveKit/Film/Staging/ScreenshotResponders.h"

#include "LyrewaveKit/Film/Staging/ScreenshotStatsSeed.h"
#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "Platform/Calendar/Calendar.h"

namespace lyrewave::ScreenshotResponders {
namespace {

Task<LastFmPassthroughResponse> notSignedIn(LastFmCallRequest request) {
    co_return LastFmPassthroughResponse::failure(request.requestId, LastFmPassthroughError::notSignedIn());
}

Task<LastFmPassthroughResponse> unreachable(LastFmImageRequest request) {
    co_return LastFmPassthroughResponse::failure(
        request.requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
}

MessagePortLocalResponder withLastFm(MessagePortLocalResponder responder) {
    responder.answer(LastFmMessages::call, notSignedIn).answer(LastFmMessages::image, unreachable);
    return responder;
}

} // namespace

MessagePortLocalResponder screenshotStats() {
    return withLastFm(MessagePortLocalResponder().answer(
        HistoryMessages::query, [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
            co_return ScreenshotStatsSeed::response(request, Calendar::current());
        }));
}

MessagePortLocalResponder screenshotRefuseAll() {
    return withLastFm(MessagePortLocalResponder().answer(
        HistoryMessages::query, [](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
            co_return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                  "screenshot mode");
        }));
}

} // namespace lyrewave::ScreenshotResponders
