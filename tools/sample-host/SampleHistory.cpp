/*
 * Answers listening-history queries from the catalogue alone, with no stored history: a track's
 * position in the list decides how often it was played. answer() picks the reply by the kind of
 * query, and for totals it passes through totals(), which groups the tracks by keyOf(), sorts the
 * rows and cuts them. Nothing is kept between calls, so the same request and catalogue give the
 * same answer.
 */
#include "SampleHistory.h"

#include "LyrewaveKit/History/HistoryJSON.h"
#include "LyrewaveKit/History/HistoryResults.h"
#include "Platform/Base/Overloaded.h"

#include <algorithm>
#include <map>

namespace lyrewave::sample::SampleHistory {

namespace {

namespace Key = HistoryTotalsKeyCase;

// No key means that the track is left out of the totals: a track without an album when grouping by
// album, and every track for a grouping not listed here.
std::optional<HistoryTotalsKey> keyOf(const XPCTrack& track, HistoryGrouping grouping) {
    switch (grouping) {
    case HistoryGrouping::artist:
        return Key::Artist{track.artist};
    case HistoryGrouping::album:
        if (!track.album)
            return std::nullopt;
        // The artist belongs to the key, so two albums of the same name by different artists stay
        // apart.
        return Key::Album{*track.album, track.artist};
    case HistoryGrouping::track:
        return Key::Track{track.title, track.artist, track.album};
    case HistoryGrouping::overall:
        return Key::Overall{};
    default:
        return std::nullopt;
    }
}

HistoryTotalsResult totals(const HistoryTotalsQuery& query, const std::vector<XPCTrack>& tracks) {
    HistoryTotalsResult result;
    // The range includes its start and excludes its end: a query from exactly `playedAt` finds the
    // plays, one that ends there finds none.
    if (!(query.from <= playedAt && playedAt < query.to))
        return result;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const auto key = keyOf(tracks[index], query.groupBy);
        if (!key)
            continue;
        // The third track (index 2) has 3 plays; at 200 seconds it adds 600 seconds, without a
        // duration 540. If the first track has the same artist, their common row has 1 + 3 = 4
        // plays.
        const auto plays = static_cast<std::int64_t>(index + 1);
        const double seconds = static_cast<double>(plays) * tracks[index].duration.value_or(180);
        const auto row = std::ranges::find(result.rows, *key, &HistoryTotalsRow::key);
        if (row == result.rows.end()) {
            result.rows.push_back({.key = *key, .plays = plays, .seconds = seconds});
        } else {
            row->plays += plays;
            row->seconds += seconds;
        }
    }
    const HistorySort sort = query.effectiveSort();
    // Larger values come first. The comparison is strict, so upper_bound places a row behind its
    // equals: plays of 1, 2, 3 become 2, 1, 3 and then 3, 2, 1, while two rows of 2 keep their
    // order.
    const auto before = [sort](const HistoryTotalsRow& a, const HistoryTotalsRow& b) {
        return sort == HistorySort::seconds ? a.seconds > b.seconds : a.plays > b.plays;
    };
    // An insertion sort keeps equal rows in catalogue order, which is also the order by key.
    for (auto row = result.rows.begin(); sort != HistorySort::key && row != result.rows.end(); ++row)
        std::rotate(std::upper_bound(result.rows.begin(), row, *row, before), row, std::next(row));
    // Cut only after sorting, so that the rows left are the top ones; without a limit all stay.
    if (const auto limit = query.effectiveLimit(); limit && std::ssize(result.rows) > *limit)
        result.rows.resize(static_cast<std::size_t>(*limit));
    return result;
}

} // namespace

HistoryXPCResponse answer(const HistoryXPCRequest& request, const std::vector<XPCTrack>& tracks) {
    const Bytes body =
        std::visit(Overloaded{[&](const HistoryQueryCase::Info&) {
                                  // The sum over the whole catalogue: three tracks give 1 + 2 + 3
                                  // = 6 plays.
                                  std::int64_t plays = 0;
                                  for (std::size_t index = 0; index < tracks.size(); ++index)
                                      plays += static_cast<std::int64_t>(index + 1);
                                  return HistoryJSON::encode(HistoryInfo{.since = playedAt, .plays = plays});
                              },
                              [&](const HistoryQueryCase::Totals& query) {
                                  return HistoryJSON::encode(totals(query.query, tracks));
                              },
                              [&](const HistoryQueryCase::Recent&) {
                                  return HistoryJSON::encode(HistoryRecentResult{});
                              }},
                   request.query);
    return HistoryXPCResponse::success(request.requestId, body);
}

} // namespace lyrewave::sample::SampleHistory
