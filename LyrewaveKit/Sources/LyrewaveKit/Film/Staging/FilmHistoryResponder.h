#pragma once

#include "LyrewaveKit/History/HistoryJSON.h"
#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryResults.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Calendar/Calendar.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// Answers listening-history questions from a film data directory's "data/history.json", its days read
/// in one calendar's time zone. The file has no artists, albums or tracks, so those groupings have no
/// rows, and recent plays are always none. Plays added up from the file stop at the 64-bit limits.
///
/// Does not change once built; usable from any thread.
class FilmHistoryResponder {
public:
    /// Throws `JsonError`: the decoder's for a file of the wrong shape, "bad day " and the key for a day
    /// key that is not year-month-day of a real date, "history.json has no days" for an empty list.
    FilmHistoryResponder(ByteView data, const Calendar& calendar);
    /// Also throws `FileError` for a file that cannot be read.
    FilmHistoryResponder(const Path& contentsOf, const Calendar& calendar);

    /// The start of the day listed last.
    [[nodiscard]] Date lastDay() const { return lastDay_; }
    [[nodiscard]] std::int64_t allTimePlays() const { return allTimePlays_; }

    /// Never fails: a body that cannot be encoded gives `unavailable`.
    [[nodiscard]] HistoryXPCResponse response(const HistoryXPCRequest& request) const;
    [[nodiscard]] std::vector<HistoryTotalsRow> totals(const HistoryTotalsQuery& query) const;

    /// Sorted keys, slashes unescaped, instants in the history's own date form. Throw `JsonError`.
    [[nodiscard]] static Bytes encodeInfo(const HistoryInfo& info) { return HistoryJSON::encode(info); }
    template <class T>
    [[nodiscard]] static Bytes encodeBody(const T& body) {
        return HistoryJSON::encode(body);
    }
    [[nodiscard]] static Bytes encodeBody(const std::vector<HistoryTotalsRow>& rows) {
        return HistoryJSON::encode(HistoryTotalsResult{rows});
    }
    [[nodiscard]] static Bytes encodeBody(const std::vector<HistoryRecentPlay>& plays) {
        return HistoryJSON::encode(HistoryRecentResult{plays});
    }

private:
    struct Day {
        std::string key;
        Date start;
        std::int64_t plays = 0;
        std::map<std::string, std::int64_t> genres;
    };

    [[nodiscard]] std::vector<const Day*> window(const HistoryTotalsQuery& query) const;
    [[nodiscard]] HistoryTotalsRow row(HistoryTotalsKey key, std::int64_t plays) const;

    std::vector<Day> days_;
    std::vector<std::int64_t> hourlyProfile_;
    std::vector<std::int64_t> weekdayProfile_;
    double secondsPerPlay_ = 0;
    std::optional<Date> since_;
    std::int64_t allTimePlays_ = 0;
    Date lastDay_;
};

} // namespace lyrewave
