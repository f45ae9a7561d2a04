/*
 * Adapts the two film responders to the callbacks of a message-port client. Each callback hands
 * its request to a coroutine that calls the matching responder method and finishes without
 * awaiting anything. The two Last.fm callbacks share one responder.
 */
#include "LyrewaveKit/Film/Staging/FilmResponders.h"

namespace lyrewave::FilmResponders {

namespace {

// Coroutines with their parameters by value: a frame never refers to the callback that started it.

Task<HistoryXPCResponse> historyAnswer(std::shared_ptr<const FilmHistoryResponder> history,
                                       HistoryXPCRequest request) {
    co_return history->response(request);
}

Task<LastFmPassthroughResponse> callAnswer(std::shared_ptr<const FilmLastFmResponder> lastFm,
                                           LastFmCallRequest request) {
    co_return lastFm->respond(request);
}

Task<LastFmPassthroughResponse> imageAnswer(std::shared_ptr<const FilmLastFmResponder> lastFm,
                                            LastFmImageRequest request) {
    co_return lastFm->image(request);
}

} // namespace

MessagePortLocalResponder film(std::shared_ptr<const FilmHistoryResponder> history,
                               std::shared_ptr<const FilmLastFmResponder> lastFm) {
    // The lambdas only start the coroutines. Were they coroutines themselves, their captures would
    // stay in the closure, and a task resumed after the closure was gone would read a dead
    // pointer.
    return {
        .history =
            [history](HistoryXPCRequest request) { return historyAnswer(history, std::move(request)); },
        .lastFmCall = [lastFm](LastFmCallRequest request) { return callAnswer(lastFm, std::move(request)); },
        .lastFmImage =
            [lastFm](LastFmImageRequest request) { return imageAnswer(lastFm, std::move(request)); }};
}

} // namespace lyrewave::FilmResponders
