/*
 * Drives the paged loader against an in-memory scrobble history and a clock that is moved by hand.
 * Each test spawns a load through `start`, and `answerAll` then releases its page requests one by
 * one, so concurrency, order and retries can be checked without a network or real waiting.
 * `History` notes each request before suspending it, and the tests compare those notes and the day
 * counts with a grid of 45 days. The `History` must outlive the load, because the fetch function
 * it hands out points back at it.
 */
#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/ScrobbleActivityLoader.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Http/URLError.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace lyrewave::test {
namespace {

namespace Loader = ScrobbleActivityLoader;

/// A user's history served a page at a time. Each request waits until the test lets it answer, so that the
/// requests in flight can be counted.
class History {
public:
    // Newest first, the order in which the pages are cut: page 1 holds the latest scrobbles.
    History(std::vector<Date> dates) : dates_(std::move(dates)) { std::ranges::sort(dates_, std::greater()); }

    struct Request {
        Date from;
        Date to;
        std::int64_t page;
        std::int64_t limit;
    };

    // Each call notes its request, then suspends on a continuation that `answerAll` resumes. The
    // page is built, or a planned failure thrown, only after that release.
    Loader::FetchPage fetch() {
        return [this](Date from, Date to, std::int64_t page,
                      std::int64_t limit) -> Task<LastFmRecentTracksPage> {
            requests.push_back({from, to, page, limit});
            ++inFlight;
            maxInFlight = std::max(maxInFlight, inFlight);
            const Continuation<> answer;
            waiting_.push_back(answer);
            try {
                co_await answer;
            } catch (...) {
                // A wait that ends in an exception must also lower the count, or `inFlight` would
                // stay above zero after the load has given up.
                --inFlight;
                throw;
            }
            --inFlight;
            // Failures are keyed by page number and used up one per attempt. Two entries for page
            // 1 make its first two attempts fail and its third succeed.
            if (auto failure = failures.find(page); failure != failures.end() && !failure->second.empty()) {
                auto error = failure->second.front();
                failure->second.pop_front();
                std::rethrow_exception(error);
            }
            co_return pageOf(from, to, page, limit);
        };
    }

    /// Lets every waiting request answer, until the task ends.
    template <class T>
    T answerAll(const TaskHandle<T>& task, ManualClock* clock = nullptr) {
        while (!task.isFinished()) {
            // A load that neither finishes, asks for a page nor sleeps on the given clock ends in
            // an exception. Without a clock a sleeping load counts as stalled, so tests that leave
            // it out also show that no retry was begun.
            if (!waitUntil([&] {
                    return task.isFinished() || !waiting_.empty() || (clock && clock->sleeperCount());
                }))
                throw std::runtime_error("the load stalled");
            if (!waiting_.empty()) {
                waiting_.front().resume();
                waiting_.pop_front();
            } else if (clock && clock->sleeperCount()) {
                // Time moves only when no request is waiting, a second at a time, so a retry delay
                // never runs out ahead of an answer that is already due.
                clock->advance(1s);
            }
        }
        return await(task);
    }

    std::vector<Request> requests;
    std::map<std::int64_t, std::deque<std::exception_ptr>> failures;
    // Leaves out only `total`; `totalPages` is still filled in.
    bool withoutTotals = false;
    int inFlight = 0;
    int maxInFlight = 0;

private:
    // Both ends of the range count. The page total is rounded up: 900 scrobbles at 200 a page give
    // (900 + 199) / 200 = 5 pages, and page 5 holds indexes 800 to 899. A page past the end has no
    // dated tracks.
    LastFmRecentTracksPage pageOf(Date from, Date to, std::int64_t page, std::int64_t limit) const {
        std::vector<Date> matching;
        for (const Date date : dates_)
            if (from <= date && date <= to)
                matching.push_back(date);
        const auto total = static_cast<std::int64_t>(matching.size());
        LastFmRecentTracksPage result{.tracks = {},
                                      .page = page,
                                      .totalPages = (total + limit - 1) / limit,
                                      .total = withoutTotals ? std::nullopt : std::optional(total)};
        for (std::int64_t index = (page - 1) * limit; index < std::min(total, page * limit); ++index)
            result.tracks.push_back({.name = "T", .artist = "A", .date = matching[index]});
        // The track now playing comes on top of the page's limit and has no date. The exact totals
        // expected below would be off by one for each such row that was counted.
        if (page == 1)
            result.tracks.insert(result.tracks.begin(), {.name = "Now", .artist = "A", .isNowPlaying = true});
        return result;
    }

    std::vector<Date> dates_;
    std::deque<Continuation<>> waiting_;
};

const Calendar warsaw = Calendar::inTimeZone("Europe/Warsaw").value().withFirstWeekday(Calendar::monday);
// A Wednesday. With weeks from Monday the grid runs from 19 January to 4 March: 13 + 28 + 4 = 45
// days.
const Date now = warsaw.date({.year = 2026, .month = 3, .day = 4, .hour = 12});

/// `perDay` scrobbles on each day of the grid, spread over its afternoon.
std::vector<Date> everyDay(int perDay) {
    std::vector<Date> dates;
    for (const Date day : ScrobbleActivity::dayStarts(now, warsaw))
        for (int index = 0; index < perDay; ++index)
            dates.push_back(day + 3600.0 + index);
    return dates;
}

// `history` and `clock` are captured by reference and must live until the task ends. The delays
// are copied, and each wait sleeps on the manual clock.
TaskHandle<ScrobbleActivity> start(History& history, int pages, int window, ManualClock& clock,
                                   std::vector<Duration> delays = Loader::retryDelays) {
    return spawn(mainExecutor(), [&history, pages, window, &clock, delays] {
        return Loader::load(
            now, warsaw, pages, window, delays, [&clock](Duration wait) { return clock.sleep(wait); },
            history.fetch());
    });
}

TEST(ScrobbleActivityLoader, ReadsEveryPageAFewAtATimeAndCountsEachScrobbleOnce) {
    ManualClock clock;
    History history(everyDay(20));
    const auto activity = history.answerAll(start(history, Loader::maxPages, 3, clock));
    EXPECT_TRUE(activity.isComplete);
    EXPECT_EQ(activity.totalCount(), 45 * 20);
    // 900 scrobbles at 200 a page fill four pages and half of a fifth.
    EXPECT_EQ(history.requests.size(), 5U);
    EXPECT_EQ(history.maxInFlight, 3);
    // All pages must share one range. If `to` moved between requests, new scrobbles would shift
    // the page borders and some would be counted twice or missed.
    for (const auto& request : history.requests) {
        EXPECT_EQ(request.from, ScrobbleActivity::startDate(now, warsaw));
        EXPECT_EQ(request.to, now);
        EXPECT_EQ(request.limit, 200);
    }
}

TEST(ScrobbleActivityLoader, AsksOlderDaysForTheirTotalsPastThePageBudget) {
    ManualClock clock;
    History history(everyDay(20));
    // A window of 0 still loads, one request at a time.
    const auto activity = history.answerAll(start(history, 2, 0, clock));
    EXPECT_EQ(activity.totalCount(), 45 * 20);
    EXPECT_EQ(history.maxInFlight, 1);
    // Two pages reach back 400 scrobbles, 20 days; the earliest of them and all before are asked alone.
    const auto perDay = std::ranges::count(history.requests, 1, &History::Request::limit);
    // The pages settle the 19 newest days. The 20th may be cut off by the page border, so it is
    // asked again with the 25 before it: 26 requests.
    EXPECT_EQ(perDay, 45 - 20 + 1);
    // Each day's range ends one second before the next day starts, so a scrobble at midnight
    // belongs to one day only.
    for (const auto& request : history.requests)
        if (request.limit == 1)
            EXPECT_EQ(warsaw.startOfDay(request.from, 1).value() - 1, request.to);

    History missing(everyDay(20));
    missing.withoutTotals = true;
    try {
        (void)missing.answerAll(start(missing, 2, 3, clock));
        ADD_FAILURE() << "a day without a total was counted";
    } catch (const LastFmError& error) {
        // With a limit of 1 the tracks can't tell a day's count. A missing total must therefore
        // fail the load and not pass for zero or one.
        EXPECT_EQ(error.kind(), LastFmError::Kind::decodingError);
    }
}

TEST(ScrobbleActivityLoader, RetriesTransientFailuresAfterEachDelayAndNothingElse) {
    ManualClock clock;
    History history(everyDay(1));
    const auto unavailable = std::make_exception_ptr(LastFmError::httpError(503));
    // Both kinds of transient failure, an HTTP 503 and a timeout, hit the same page, so the load
    // needs two delays and three requests for its single page.
    history.failures[1] = {unavailable, std::make_exception_ptr(URLError(URLError::timedOut))};
    const auto load = start(history, Loader::maxPages, 3, clock);
    ASSERT_TRUE(waitUntil([&] { return !history.requests.empty(); }));
    const auto activity = history.answerAll(load, &clock);
    EXPECT_EQ(activity.totalCount(), 45);
    EXPECT_EQ(history.requests.size(), 3U);
    EXPECT_GE(clock.now().time_since_epoch(), 4s);

    // A 401 is not retried. It strikes page 3 while other pages may be in flight, and the count of
    // zero shows that none is left suspended once the load has thrown.
    History expired(everyDay(20));
    expired.failures[3] = {std::make_exception_ptr(LastFmError::httpError(401))};
    EXPECT_THROW((void)expired.answerAll(start(expired, Loader::maxPages, 3, clock)), LastFmError);
    EXPECT_EQ(expired.inFlight, 0);

    History once(everyDay(1));
    once.failures[1] = {unavailable};
    // An empty list of delays allows no second attempt, even for a 503 that would otherwise be
    // retried.
    EXPECT_THROW((void)once.answerAll(start(once, Loader::maxPages, 3, clock, {})), LastFmError);
    EXPECT_EQ(once.requests.size(), 1U);
}

} // namespace
} // namespace lyrewave::test
