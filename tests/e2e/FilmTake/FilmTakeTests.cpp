#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "Platform/Calendar/Calendar.h"
#include "tests/support/Browser/HeadlessBrowser.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/OwnNetwork.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace lyrewave::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

const Calendar utc = *Calendar::inTimeZone("UTC");

/// The newest saved scrobble: 20:30 on the last day of the saved history, long before the test runs.
const Date newestScrobble = utc.date({.year = 2025, .month = 3, .day = 10, .hour = 20, .minute = 30});

/// A film data folder: three albums with their covers, 43 days of history ending on 10 March 2025, where
/// day i of the last 42 has i + 1 plays and the one before them 1000, and a Last.fm account with 1234
/// plays whose newest scrobbles are the day's last, and its top artists of the week.
Path filmData(bool withCovers = true) {
    const Path data = scratchFolder() / "film data";
    writeFile(data / "covers/albums.json", R"({
        "04": {"artist": "Nightjar", "album": "Low Country", "title": "Marsh Light"},
        "10": {"artist": "Harbour Lights", "album": "Tidewater", "title": "Slack Water"},
        "11": {"artist": "Curlew", "album": "Estuary", "title": "Mudflat"}})");
    if (withCovers)
        for (const std::string key : {"04", "10", "11"})
            writeFile(data / ("covers/" + key + ".jpg"), "a cover");

    std::string days;
    std::string plays;
    const Date last = *utc.startOfDay(newestScrobble);
    for (int index = -42; index <= 0; ++index) {
        const std::string key = '"' + utc.formatted(*utc.startOfDay(last, index), "yyyy-MM-dd") + '"';
        days += (days.empty() ? "" : ", ") + key;
        plays += (plays.empty() ? "" : ", ") + key + ": " + std::to_string(index == -42 ? 1000 : index + 42);
    }
    writeFile(data / "data/history.json",
              "{\"days\": [" + days + "], \"dailyPlays\": {" + plays +
                  R"(}, "hourlyProfile": [], "weekdayProfile": [], "genresByDay": {},
                                              "secondsPerPlay": 200})");

    const auto uts = [](double before) {
        return std::to_string(static_cast<std::int64_t>(newestScrobble.secondsSince1970 - before));
    };
    writeFile(data / "data/user.getRecentTracks.json",
              R"({"recenttracks": {"@attr": {"total": "2"}, "track": [
                  {"name": "Playing", "artist": {"#text": "Now"}, "@attr": {"nowplaying": "true"}},
                  {"name": "Earlier", "artist": {"#text": "Heron"}, "date": {"uts": ")" +
                  uts(0) + R"("}},
                  {"name": "Older", "artist": {"#text": "Egret"}, "date": {"uts": ")" +
                  uts(600) + R"("}}]}})");
    writeFile(data / "data/user.getTopArtists.7day.json",
              R"({"topartists": {"artist": [{"name": "Heron"}, {"name": "Egret"}, {"name": "Crane"}]}})");
    writeFile(data / "data/user.getInfo.json", R"({"user": {"name": "film", "playcount": "1234"}})");
    return data;
}

struct Take {
    int status = 0;
    std::vector<std::string> lines;
    std::string errors;

    [[nodiscard]] std::optional<std::string> line(std::string_view starting) const {
        for (const std::string& line : lines)
            if (line.starts_with(starting))
                return line.substr(starting.size());
        return std::nullopt;
    }
};

/// Directs one take of the shot on an X screen of 1440 x 900 of its own.
Take take(const std::string& shot, const Path& data) {
    const VirtualDisplay display({1440, 900});
    const Path folder = scratchFolder() / "take";
    ChildProcess director({built("bin/film-director").string(), shot, folder.string(), data.string()},
                          {{"TZ", "UTC"}});
    Take result{.status = director.wait(), .errors = director.errors()};
    std::istringstream output(director.output());
    for (std::string line; std::getline(output, line);)
        result.lines.push_back(line);
    return result;
}

bool hasEnded(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string ignored, state;
    stat >> ignored >> ignored >> state;
    return state == "Z";
}

/// The helper and its browser, once they have ended with the director. Every take waits for it, so that
/// nothing of theirs is left writing in the test's folders.
void expectEnded(const Take& take) {
    const auto pids = take.line("pids ");
    ASSERT_TRUE(pids);
    std::istringstream words(*pids);
    std::vector<pid_t> ended;
    for (pid_t pid = 0; words >> pid;)
        ended.push_back(pid);
    ASSERT_EQ(ended.size(), 2U) << *pids;
    for (const pid_t pid : ended)
        EXPECT_TRUE(waitUntil([pid] { return hasEnded(pid); })) << pid;
}

std::string appearanceOf(const std::string& shot) {
    return std::string(rawValue(FilmScript::builtIn().shot(shot)->widgets().at(0).appearance));
}

class FilmTakeEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (::access(HeadlessBrowser::program().c_str(), X_OK) != 0)
            GTEST_SKIP() << "no browser at " << HeadlessBrowser::program();
    }
};

TEST_F(FilmTakeEndToEnd, AScrobbleLandsAtTheHeadOfTheFeedAndInTheCount) {
    if (!inOwnNetwork())
        return;
    const Take scrobbles = take("10-scrobbles", filmData());
    ASSERT_EQ(scrobbles.status, 0) << testing::PrintToString(scrobbles.lines) << scrobbles.errors;
    EXPECT_EQ(scrobbles.line("staged "), "80 90 1280 720");
    EXPECT_THAT(scrobbles.lines, Contains("done"));
    EXPECT_EQ(scrobbles.line("page Scrobbles "),
              R"({"count":"1235","playing":"Slack Water","rows":["Slack Water \/ Harbour Lights",)"
              R"("Earlier \/ Heron","Older \/ Egret"],"theme":")" +
                  appearanceOf("10-scrobbles") + R"("})");
    expectEnded(scrobbles);
}

TEST_F(FilmTakeEndToEnd, TheActivityPageShowsTheSavedWeeksAsCurrentAndItsCellsAreMeasuredOnTheStage) {
    if (!inOwnNetwork())
        return;
    const Take activity = take("04-activity", filmData());
    ASSERT_EQ(activity.status, 0) << testing::PrintToString(activity.lines) << activity.errors;
    // The pages' clock stands on the saved history's last day, whose 42 days the page shows and not the
    // one before them; the film's override makes the widget read history.
    EXPECT_EQ(activity.line("page Activity "), R"({"cells":42,"grip":"hidden","plays":903,"theme":")" +
                                                   appearanceOf("04-activity") +
                                                   R"(","today":"2025-03-10"})");
    // The window's stage frame is (440, 160); a cell lies at 4 + 56 x column, 40 + 56 x row in the page.
    EXPECT_EQ(activity.line("anchor widget.Activity.day-23 "), "556 368 48 48");
    EXPECT_EQ(activity.line("anchor widget.Activity.day-31 "), "612 424 48 48");
    EXPECT_EQ(activity.line("anchor widget.Activity.day-37 "), "556 480 48 48");
    const auto samples = activity.line("samples ");
    ASSERT_TRUE(samples);
    EXPECT_GT(std::stoi(*samples), 200);
    expectEnded(activity);
}

TEST_F(FilmTakeEndToEnd, AWidgetsSettingChangesWhenItsActionFallsDue) {
    if (!inOwnNetwork())
        return;
    const Take charts = take("11-charts", filmData());
    ASSERT_EQ(charts.status, 0) << testing::PrintToString(charts.lines) << charts.errors;
    // The placement's own theme first, then the one that the shot sets at 1.1 s.
    EXPECT_EQ(charts.line("page Charts "), R"({"rows":["Heron","Egret"],"themes":["light","dark"]})");
    expectEnded(charts);
}

TEST_F(FilmTakeEndToEnd, AFailedTakeTellsWhyInItsFailureFile) {
    if (!inOwnNetwork())
        return;
    const Path data = filmData(false);
    const Take failed = take("10-scrobbles", data);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.line("failed "),
              FilmDataError(FilmDataError::Kind::missingCover, (data / "covers/10.jpg").string()).what());
    EXPECT_THAT(failed.lines, testing::Not(Contains("done")));
    EXPECT_EQ(failed.line("anchor "), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
