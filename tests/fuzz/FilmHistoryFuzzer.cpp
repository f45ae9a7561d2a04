// Reads any bytes as a film data directory's "data/history.json", in a zone with summer time and in UTC:
// the responder is refused with a decoding error, or answers every question (info, recent plays, totals
// in each grouping, over the whole history and over its last day) with a body that reads as JSON, rows in
// their documented order and number, and a whole that adds up to its days.
//
// Input: the file's bytes.

#include "LyrewaveKit/Film/Staging/FilmHistoryResponder.h"
#include "LyrewaveKit/History/HistoryResults.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cstdlib>
#include <limits>
#include <map>

namespace {

using namespace lyrewave;

using FuzzInput::check;

std::int64_t saturated(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

void ask(const FilmHistoryResponder& history, const HistoryXPCRequest& request) {
    const HistoryXPCResponse response = history.response(request);
    check(response.requestId == request.requestId);
    if (response.error) {
        check(*response.error == HistoryQueryErrorCode::unavailable && !response.body);
        return;
    }
    check(response.body.has_value());
    std::ignore = Json::parse(*response.body);
}

void totals(const FilmHistoryResponder& history, Date from, Date to, bool countsAreNatural) {
    using Grouping = HistoryGrouping;
    std::map<Grouping, std::vector<HistoryTotalsRow>> rows;
    for (const auto& [grouping, name] : casesOf(Grouping{})) {
        const HistoryTotalsQuery query{.from = from, .to = to, .groupBy = grouping, .limit = 3};
        rows[grouping] = history.totals(query);
        ask(history, {.requestId = "t", .query = HistoryQueryCase::Totals{query}});
    }
    check(rows[Grouping::artist].empty() && rows[Grouping::album].empty() && rows[Grouping::track].empty());
    check(rows[Grouping::overall].size() == 1);
    check(rows[Grouping::genre].size() <= 3);
    for (std::size_t index = 1; index < rows[Grouping::genre].size(); ++index)
        check(rows[Grouping::genre][index - 1].plays >= rows[Grouping::genre][index].plays);
    check(rows[Grouping::weekday].empty() || rows[Grouping::weekday].size() == 7);
    // Days without plays have no row; none has fewer than one.
    std::int64_t days = 0;
    for (const HistoryTotalsRow& row : rows[Grouping::day]) {
        check(row.plays >= 1);
        days = saturated(days, row.plays);
    }
    // With no negative counts in the file, the whole is the sum of its days.
    if (countsAreNatural)
        check(rows[Grouping::overall].front().plays == days);
}

/// Whether no day of the file counts fewer than no plays.
bool hasNaturalCounts(ByteView file) {
    const Json document = Json::parse(file);
    const Json* daily = document.find("dailyPlays");
    for (const auto& [day, plays] : *daily->getIf<Json::Object>()) {
        const auto* whole = plays.getIf<std::int64_t>();
        const auto* real = plays.getIf<double>();
        if ((whole && *whole < 0) || (real && *real < 0))
            return false;
    }
    return true;
}

void answerAll(ByteView file, const Calendar& calendar) {
    std::optional<FilmHistoryResponder> history;
    try {
        history.emplace(file, calendar);
    } catch (const JsonError&) {
        return;
    }
    ask(*history, {.requestId = "i", .query = HistoryQueryCase::Info{}});
    ask(*history, {.requestId = "r", .query = HistoryQueryCase::Recent{}});
    const Date last = history->lastDay();
    const bool natural = hasNaturalCounts(file);
    totals(*history, Date::distantPast(), Date::since1970(1e15), natural);
    totals(*history, last, last + 86'400, natural);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto summer = Calendar::inTimeZone("America/Santiago");
    static const auto utc = Calendar::inTimeZone("UTC");
    check(summer && utc);
    answerAll(ByteView(data, size), *summer);
    answerAll(ByteView(data, size), *utc);
    return 0;
}
