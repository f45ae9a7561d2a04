#pragma once

#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmResponder.h"
#include "LyrewaveKit/KitMessages/MessagePortLocalResponder.h"

#include <memory>

namespace lyrewave::FilmResponders {

/// The message-port client's local responder for a film take: history and Last.fm from the film data
/// directory, so that no query leaves the process. Holds both responders for as long as it lives.
[[nodiscard]] MessagePortLocalResponder film(std::shared_ptr<const FilmHistoryResponder> history,
                                             std::shared_ptr<const FilmLastFmResponder> lastFm);

} // namespace lyrewave::FilmResponders
