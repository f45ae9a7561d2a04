#pragma once

#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmResponder.h"
#include "Platform/Base/Date.h"
#include "Platform/Calendar/Calendar.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <string>

/// The clock of the widget pages during a take, moved so that the saved listening data look current:
/// three minutes after the newest saved scrobble, at most one minute before the end of the saved
/// history's last day, and at least one second after that scrobble.
namespace lyrewave::FilmPageClock {

/// Seconds after the newest saved scrobble.
inline constexpr double lead = 180;

/// Seconds to add to the real clock at `now`. Throws `FilmDataError::Kind::clockMismatch` when the
/// calendar does not place the scrobble on the last day, or cannot tell when the day after it starts.
[[nodiscard]] double shift(Date now, Date newestScrobble, Date lastDay, const Calendar& calendar);
/// From the newest saved scrobble that `lastFm` reads and the last day of `history`; also throws
/// `clockMismatch` when there is no saved scrobble.
[[nodiscard]] double shift(Date now, const FilmLastFmResponder& lastFm, const FilmHistoryResponder& history,
                           const Calendar& calendar);
/// From the data folder's "data/history.json" and saved recent tracks, read with no landed scrobbles.
/// Also throws what reading the history throws (`FileError`, `JsonError`).
[[nodiscard]] double shift(Date now, const Path& dataDirectory, const Calendar& calendar);

/// The script that replaces the page's `Date`: every current time, `now` included, is the real one plus
/// the shift in whole milliseconds (halves away from zero); dates from explicit arguments, `UTC` and
/// `parse` are the real ones. Nothing for a shift that is not finite or whose milliseconds pass 64 bits.
[[nodiscard]] std::optional<std::string> script(double shift);

} // namespace lyrewave::FilmPageClock
