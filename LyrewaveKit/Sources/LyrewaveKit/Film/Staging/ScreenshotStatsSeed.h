#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryResults.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "Platform/Calendar/Calendar.h"

#include <map>
#include <string>

/// Believable listening history for screenshots, the same for every user: 49 seeded days from 2026-08-09
/// to 2026-09-26, laid out by local midnights in the calendar's time zone. Touches no port or file.
namespace lyrewave::ScreenshotStatsSeed {

/// Day key, such as "2026-09-11", to that day's plays.
[[nodiscard]] std::map<std::string, std::int64_t> playsByDay(const Calendar& calendar);

/// The rows that answer a totals question from the seeded days that start within [from, to).
[[nodiscard]] std::vector<HistoryTotalsRow> totals(const HistoryTotalsQuery& query, const Calendar& calendar);

/// Answers any history question, with the request's identifier.
[[nodiscard]] HistoryXPCResponse response(const HistoryXPCRequest& request, const Calendar& calendar);

} // namespace lyrewave::ScreenshotStatsSeed
