/*
 * Computes how far the pages' clock must move to stand shortly after the newest saved scrobble,
 * and writes the script that moves it. The `shift` overloads feed one another: from folder to
 * loaded data, then to two dates, then to a difference in seconds. `script` turns that difference
 * into milliseconds inside a replacement for `window.Date`. Page code that reads the time before
 * the script has run sees the real clock.
 */
#include "LyrewaveKit/Film/Staging/FilmPageClock.h"

#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Widget/Page/PageScriptText.h"

#include <cmath>

namespace lyrewave::FilmPageClock {

namespace {

/// Such as "2026-09-26 20:30:00 +0000".
std::string standardText(Date date) {
    static const Calendar utc = *Calendar::inTimeZone("UTC");
    return utc.formatted(date, "yyyy-MM-dd HH:mm:ss") + " +0000";
}

FilmDataError mismatch(Date newestScrobble, Date lastDay) {
    return {FilmDataError::Kind::clockMismatch, "the newest saved scrobble (" + standardText(newestScrobble) +
                                                    ") is not on history.json's last day (" +
                                                    standardText(lastDay) + "); fetch both again"};
}

} // namespace

double shift(Date now, Date newestScrobble, Date lastDay, const Calendar& calendar) {
    // Days are compared in `calendar`, so it should be the one the history was read with; in
    // another time zone the start of its last day can fall on a different date.
    if (!calendar.isSameDay(newestScrobble, lastDay))
        throw mismatch(newestScrobble, lastDay);
    const std::optional<Date> nextDay = calendar.startOfDay(lastDay, 1);
    if (!nextDay)
        throw mismatch(newestScrobble, lastDay);
    const Date latest = *nextDay - 60;
    const Date ahead = newestScrobble + lead;
    const Date earliest = newestScrobble + 1;
    const Date early = ahead < latest ? ahead : latest;
    // The lower bound is applied last and wins over the cap of one minute before the next day. For
    // a scrobble at 23:59:30 the cap is 23:59:00 and the lower bound 23:59:31, so the target is
    // 23:59:31.
    const Date target = early > earliest ? early : earliest;
    // Negative when the target lies in the past: 100 seconds ago gives -100.
    return target - now;
}

double shift(Date now, const FilmLastFmResponder& lastFm, const FilmHistoryResponder& history,
             const Calendar& calendar) {
    const std::optional<Date> newest = lastFm.newestSavedScrobbleDate();
    if (!newest)
        throw FilmDataError(
            FilmDataError::Kind::clockMismatch,
            "no saved scrobbles in data/user.getRecentTracks.json to set the pages' clock by");
    return shift(now, *newest, history.lastDay(), calendar);
}

double shift(Date now, const Path& dataDirectory, const Calendar& calendar) {
    const FilmHistoryResponder history(dataDirectory / "data" / "history.json", calendar);
    const FilmLastFmResponder lastFm(dataDirectory);
    return shift(now, lastFm, history, calendar);
}

std::optional<std::string> script(double shift) {
    const double milliseconds = std::round(shift * 1000);
    // 2^63 is exact as a double; every finite double below it converts.
    constexpr double limit = 9'223'372'036'854'775'808.0;
    // The cast below is undefined outside this range, so such a shift gives no script. NaN would
    // pass both comparisons, hence the separate test for finite values.
    if (!std::isfinite(milliseconds) || milliseconds >= limit || milliseconds < -limit)
        return std::nullopt;
    const std::string offset = PageScriptText::decimal(static_cast<std::int64_t>(milliseconds));
    // The offset is added at each call, so the clock keeps running. Dates built from given values
    // stay unshifted, and the shared prototype keeps `instanceof Date` true for real and replaced
    // dates alike.
    return R"((function () {
    const RealDate = window.Date;
    const offset = )" +
           offset + R"(;
    function FilmDate(...values) {
        if (!new.target)
            return new RealDate(RealDate.now() + offset).toString();
        if (values.length === 0)
            return new RealDate(RealDate.now() + offset);
        return new RealDate(...values);
    }
    FilmDate.prototype = RealDate.prototype;
    FilmDate.now = function () { return RealDate.now() + offset; };
    FilmDate.UTC = RealDate.UTC;
    FilmDate.parse = RealDate.parse;
    window.Date = FilmDate;
})();
)";
}

} // namespace lyrewave::FilmPageClock
