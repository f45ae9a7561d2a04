#include "LyrewaveKit/Film/Staging/FilmResponders.h"

#include "LyrewaveKit/History/HistoryMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"

namespace lyrewave::FilmResponders {

namespace {

// Coroutines with their parameters by value: a frame never refers to the hook that started it.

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
    MessagePortLocalResponder responder;
    responder.answer(HistoryMessages::query, [history](HistoryXPCRequest request) {
        return historyAnswer(history, std::move(request));
    });
    responder.answer(LastFmMessages::call,
                     [lastFm](LastFmCallRequest request) { return callAnswer(lastFm, std::move(request)); });
    responder.answer(LastFmMessages::image, [lastFm](LastFmImageRequest request) {
        return imageAnswer(lastFm, std::move(request));
    });
    return responder;
}

} // namespace lyrewave::FilmResponders
