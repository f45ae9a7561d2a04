/*
 * Answers history queries from a JSON snapshot instead of a live store. Construction decodes the
 * snapshot, checks every day key and keeps the days in file order; the query methods only read
 * that state. A totals query selects days by their start and groups them: day, genre and overall
 * rows add up the selected days, while hour and weekday rows repeat the file's profiles as they
 * are. `response` picks the answer by the kind of query and encodes it.
 */
#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"

#include "LyrewaveKit/Film/Staging/FilmSavedJson.h"
#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "Platform/Base/Overloaded.h"
#include "Platform/Files/Files.h"

#include <algorithm>
#include <limits>

namespace lyrewave {

namespace {

namespace Key = HistoryTotalsKeyCase;
using FilmSavedJson::saturatingAdd;

struct GenreEntry {
    std::string genre;
    std::int64_t plays = 0;

    static void codingFields(auto& field, auto& self) {
        field("genre", self.genre);
        field("plays", self.plays);
    }
};

// The snapshot as decoded. `days` decides which days exist and in what order; entries of
// `dailyPlays` and `genresByDay` under other keys are ignored.
struct HistoryFile {
    std::vector<std::string> days;
    std::map<std::string, std::int64_t> dailyPlays;
    std::vector<std::int64_t> hourlyProfile;
    std::vector<std::int64_t> weekdayProfile;
    std::map<std::string, std::vector<GenreEntry>> genresByDay;
    // The one source of listening time: a row's seconds are its plays times this figure.
    double secondsPerPlay = 0;
    std::optional<std::int64_t> windowPlays;
    std::optional<double> since;
    std::optional<std::int64_t> allTimePlays;

    static void codingFields(auto& field, auto& self) {
        field("days", self.days);
        field("dailyPlays", self.dailyPlays);
        field("hourlyProfile", self.hourlyProfile);
        field("weekdayProfile", self.weekdayProfile);
        field("genresByDay", self.genresByDay);
        field("secondsPerPlay", self.secondsPerPlay);
        field("windowPlays", self.windowPlays);
        field("since", self.since);
        field("allTimePlays", self.allTimePlays);
    }
};

/// 00:00 of the day that the key names in the calendar's zone; nothing unless the key is three numbers
/// of a real date. Dates that a lenient calendar would roll over, such as 2026-02-30, are refused.
std::optional<Date> dayStart(std::string_view key, const Calendar& calendar) {
    std::vector<int> numbers;
    std::size_t at = 0;
    // The bound is inclusive so that the piece after a final dash is visited too. For "2026-02-03"
    // the cuts fall at 4, 7 and the end, 10; `at` then becomes 11 and the loop ends.
    while (at <= key.size()) {
        const std::size_t dash = std::min(key.find('-', at), key.size());
        const std::string_view piece = key.substr(at, dash - at);
        // Empty pieces are passed over, so "2026--02-03" still yields three numbers. The range
        // test comes before the cast, which would otherwise change a larger value.
        if (!piece.empty())
            if (const auto number = LastFmReading::integer(piece);
                number && *number >= std::numeric_limits<int>::min() &&
                *number <= std::numeric_limits<int>::max())
                numbers.push_back(static_cast<int>(*number));
        at = dash + 1;
    }
    // A coarse check that allows day 31 in every month; the comparison after the conversion
    // settles the rest.
    if (numbers.size() != 3 || numbers[1] < 1 || numbers[1] > 12 || numbers[2] < 1 || numbers[2] > 31)
        return std::nullopt;
    const Calendar::Components day{.year = numbers[0], .month = numbers[1], .day = numbers[2]};
    const Date start = calendar.date(day);
    // Converting back exposes a rolled-over date: 30 February 2026 would return as 2 March, and
    // the month no longer matches.
    const Calendar::Components back = calendar.components(start);
    if (back.year != day.year || back.month != day.month || back.day != day.day)
        return std::nullopt;
    return start;
}

} // namespace

// Throws `JsonError` for data of the wrong shape, for one bad day key, or when there are no days,
// so a constructed responder holds at least one day.
FilmHistoryResponder::FilmHistoryResponder(ByteView data, const Calendar& calendar) {
    const auto file = JsonDecoder{}.decode<HistoryFile>(data);
    std::int64_t sum = 0;
    for (const std::string& key : file.days) {
        const auto start = dayStart(key, calendar);
        if (!start)
            throw JsonError("bad day " + key);
        // A day absent from either map is still kept, with the initial values of `Day` for what is
        // missing.
        Day day{.key = key, .start = *start};
        if (const auto plays = file.dailyPlays.find(key); plays != file.dailyPlays.end())
            day.plays = plays->second;
        // A genre listed twice within a day is added up, not overwritten.
        if (const auto genres = file.genresByDay.find(key); genres != file.genresByDay.end())
            for (const GenreEntry& entry : genres->second)
                day.genres[entry.genre] = saturatingAdd(day.genres[entry.genre], entry.plays);
        sum = saturatingAdd(sum, day.plays);
        days_.push_back(std::move(day));
    }
    // Must precede the call of `back()` below, which is undefined on an empty vector.
    if (days_.empty())
        throw JsonError("history.json has no days");
    hourlyProfile_ = file.hourlyProfile;
    weekdayProfile_ = file.weekdayProfile;
    secondsPerPlay_ = file.secondsPerPlay;
    since_ = file.since.transform(Date::since1970);
    // The all-time count wins, then the window's count, then the sum of the days. With no all-time
    // count, a window count of 900 and days adding up to 850, the result is 900.
    allTimePlays_ = file.allTimePlays.value_or(file.windowPlays.value_or(sum));
    // The last day in file order; nothing here sorts the days or checks that they ascend.
    lastDay_ = days_.back().start;
}

FilmHistoryResponder::FilmHistoryResponder(const Path& contentsOf, const Calendar& calendar)
    : FilmHistoryResponder(Files::read(contentsOf), calendar) {}

// A day belongs to the window by its start alone: a query from noon leaves that day out, while one
// that ends at noon includes its whole count. The pointers refer to elements of `days_` and hold
// only while that vector is unchanged.
std::vector<const FilmHistoryResponder::Day*>
FilmHistoryResponder::window(const HistoryTotalsQuery& query) const {
    std::vector<const Day*> selected;
    for (const Day& day : days_)
        if (query.from <= day.start && day.start < query.to)
            selected.push_back(&day);
    return selected;
}

HistoryTotalsRow FilmHistoryResponder::row(HistoryTotalsKey key, std::int64_t plays) const {
    const double seconds = static_cast<double>(plays) * secondsPerPlay_;
    return {.key = std::move(key), .plays = plays, .seconds = seconds};
}

std::vector<HistoryTotalsRow> FilmHistoryResponder::totals(const HistoryTotalsQuery& query) const {
    const std::vector<const Day*> days = window(query);
    std::vector<HistoryTotalsRow> rows;
    switch (query.groupBy) {
    case HistoryGrouping::day:
        // Days without plays give no row; the others keep the file's order.
        for (const Day* day : days)
            if (day->plays >= 1)
                rows.push_back(row(Key::Day{day->key}, day->plays));
        break;
    case HistoryGrouping::hour:
        // The selected days matter only in that there is at least one: the profile is neither
        // scaled nor filtered, and hours without plays get rows too.
        if (!days.empty())
            for (std::size_t hour = 0; hour < hourlyProfile_.size(); ++hour)
                rows.push_back(row(Key::Hour{static_cast<std::int64_t>(hour)}, hourlyProfile_[hour]));
        break;
    // The remainder by 7 leaves 1 to 6 as they are and turns 7, Sunday, into index 0. A profile of
    // any other length than seven gives no rows, which keeps the index in range.
    case HistoryGrouping::weekday:
        // Rows count 1 = Monday to 7 = Sunday; the file's profile starts on Sunday.
        if (!days.empty() && weekdayProfile_.size() == 7)
            for (std::int64_t weekday = 1; weekday <= 7; ++weekday)
                rows.push_back(
                    row(Key::Weekday{weekday}, weekdayProfile_[static_cast<std::size_t>(weekday % 7)]));
        break;
    case HistoryGrouping::artist:
    case HistoryGrouping::album:
    case HistoryGrouping::track:
        // The snapshot has no counts by artist, album or track, so these groupings answer with no
        // rows instead of an error.
        break;
    case HistoryGrouping::genre: {
        // Collected by name first, so a genre played on several days becomes one row.
        std::map<std::string, std::int64_t> genres;
        for (const Day* day : days)
            for (const auto& [name, plays] : day->genres)
                genres[name] = saturatingAdd(genres[name], plays);
        for (const auto& [name, plays] : genres)
            rows.push_back(row(Key::Genre{name}, plays));
        // Most played first; among equal plays by name, byte by byte.
        std::ranges::sort(rows, [](const HistoryTotalsRow& a, const HistoryTotalsRow& b) {
            // Names are unique here, so no two rows tie and the unstable sort still gives one
            // fixed order.
            if (a.plays != b.plays)
                return a.plays > b.plays;
            return std::get<Key::Genre>(a.key).name < std::get<Key::Genre>(b.key).name;
        });
        const auto limit = query.effectiveLimit().value_or(HistoryTotalsQuery::defaultEntityLimit);
        // The limit is tested before the cast, since a negative one would become a huge unsigned
        // number. The minimum stops `resize` from adding blank rows: 12 genres under a limit of 5
        // leave 5, and 3 stay 3.
        rows.resize(limit <= 0 ? 0 : std::min(rows.size(), static_cast<std::size_t>(limit)));
        break;
    }
    case HistoryGrouping::overall: {
        std::int64_t plays = 0;
        for (const Day* day : days)
            plays = saturatingAdd(plays, day->plays);
        // Added even when no day was selected, so this grouping yields exactly one row, then with
        // 0 plays.
        rows.push_back(row(Key::Overall{}, plays));
        break;
    }
    }
    return rows;
}

HistoryXPCResponse FilmHistoryResponder::response(const HistoryXPCRequest& request) const {
    // Only a `JsonError` becomes a failure reply; any other exception passes to the caller. Both
    // replies carry the request's id.
    try {
        return HistoryXPCResponse::success(
            request.requestId,
            std::visit(Overloaded{[&](const HistoryQueryCase::Totals& totalsQuery) {
                                      return encodeBody(totals(totalsQuery.query));
                                  },
                                  [](const HistoryQueryCase::Recent&) {
                                      // The snapshot holds no single plays, so the reply is a
                                      // success with an empty list.
                                      return encodeBody(std::vector<HistoryRecentPlay>{});
                                  },
                                  [&](const HistoryQueryCase::Info&) {
                                      // These figures were fixed at construction and do not depend
                                      // on a query window.
                                      return encodeInfo(HistoryInfo{.since = since_, .plays = allTimePlays_});
                                  }},
                       static_cast<const HistoryQueryKind::variant&>(request.query)));
    } catch (const JsonError&) {
        return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                           "The film history could not be encoded");
    }
}

} // namespace lyrewave
