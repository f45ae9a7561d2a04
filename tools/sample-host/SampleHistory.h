#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/Player/Model/XPCTrack.h"

#include <vector>

namespace lyrewave::sample {

/// The stand-in's listening history: track n of the catalogue was played n + 1 times, every play at
/// 2026-01-01T12:00:00Z, for as long as the track lasts (three minutes without a duration).
namespace SampleHistory {

inline constexpr Date playedAt = Date::since1970(1'767'268'800);

/// Totals by artist, album, track or overall, sorted (by key: in catalogue order) and cut as asked; no rows
/// for time buckets or genres, which the catalogue does not know, nor for a range without the plays. Recent
/// plays are none.
[[nodiscard]] HistoryXPCResponse answer(const HistoryXPCRequest& request,
                                        const std::vector<XPCTrack>& tracks);

} // namespace SampleHistory

} // namespace lyrewave::sample
