/*
 * Loads the grid's scrobbles page by page and falls back to one total per day for the days that
 * the page budget does not reach. The first page is read alone, because its page count decides how
 * many more to ask for and whether totals are needed. Further pages and day totals run as child
 * tasks in a bounded group, and each request has its own retries. Results arrive in any order, so
 * they are merged by value or by day, not by position.
 */
#include "LyrewaveKit/LastFm/ScrobbleActivityLoader.h"

#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmFailure.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Async/Spawn.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stop_token>
#include <tuple>

namespace lyrewave::ScrobbleActivityLoader {
namespace {

// The comparison covers all three fields, so a set of these drops exact repeats but keeps two
// different tracks scrobbled at the same instant.
struct Scrobble {
    Date date;
    std::string artist;
    std::string name;

    auto operator<=>(const Scrobble&) const = default;
};

/// Runs one child task per item, at most `window` at a time, starting them in list order; the results come
/// in the order the children finished. The first failure cancels the others, and the whole group ends
/// only once every child has ended, also when the caller is cancelled.
template <class Item, class Result>
class Window : public std::enable_shared_from_this<Window<Item, Result>> {
public:
    using Start = std::function<Task<Result>(Item)>;

    static Task<std::vector<Result>> run(std::vector<Item> items, int window, Start start) {
        if (items.empty())
            co_return std::vector<Result>{};
        // Shared ownership: the children and the stop callback each hold the group, so it outlives
        // this coroutine's own use of it.
        const auto group = std::make_shared<Window>();
        group->items_ = std::move(items);
        group->start_ = std::move(start);
        group->executor_ = co_await CurrentExecutor{};
        const std::stop_token cancellation = co_await CurrentCancellation{};
        {
            // Registered before the mutex is taken: if cancellation was already requested, the
            // callback runs right here, and `fail` locks the same mutex. `startNext` then starts
            // nothing.
            const std::stop_callback onCancel(cancellation, [group] { group->fail(nullptr); });
            {
                const std::lock_guard lock(group->mutex_);
                for (int started = 0; started < std::max(window, 1) && group->startNext(); ++started) {
                }
                // Reached with 0 only when the group was cancelled before its first child; no
                // `finishOne` would come to resume `done_`, so it is done here.
                if (group->running_ == 0)
                    group->done_.resume();
            }
            co_await group->done_.whole();
        }
        // The callback's scope is closed by now, and its destructor waits for a callback still
        // running on another thread. With every child ended too, `error_` and `results_` can be
        // read without the mutex. Cancellation of the caller wins over a child's error.
        if (cancellation.stop_requested())
            throw CancellationError();
        if (group->error_)
            std::rethrow_exception(group->error_);
        co_return std::move(group->results_);
    }

private:
    /// Called with `mutex_` held. False when no item is left.
    bool startNext() {
        if (next_ >= items_.size() || isFailing_)
            return false;
        Item item = items_[next_++];
        ++running_;
        children_.push_back(spawn(executor_, [self = this->shared_from_this(), item]() -> Task<> {
            std::exception_ptr error;
            try {
                Result result = co_await self->start_(item);
                // The lock ends with the `try` block, before `fail` and `finishOne` take the mutex
                // themselves.
                const std::lock_guard lock(self->mutex_);
                self->results_.push_back(std::move(result));
            } catch (...) {
                error = std::current_exception();
            }
            // `fail` must come before `finishOne`, which would otherwise start another item, or
            // resume `done_` before the error is recorded.
            if (error)
                self->fail(error);
            self->finishOne();
        }));
        return true;
    }

    void finishOne() {
        const std::lock_guard lock(mutex_);
        --running_;
        // The ended child's place goes to the next item before the count is tested, so `running_`
        // reaches 0 only when nothing is left to start or the group is failing.
        startNext();
        if (running_ == 0)
            done_.resume();
    }

    /// Cancels every child; the first error, if any, is the group's.
    void fail(std::exception_ptr error) {
        std::vector<TaskHandle<>> children;
        {
            const std::lock_guard lock(mutex_);
            // Once the group is failing, later errors are mostly the cancelled children's own and
            // must not hide the first.
            if (error && !error_ && !isFailing_)
                error_ = std::move(error);
            isFailing_ = true;
            // The copy is complete, since `startNext` adds no child once `isFailing_` is set.
            // Cancelling happens outside the lock because it may run code that needs the mutex.
            children = children_;
        }
        for (const TaskHandle<>& child : children)
            child.cancel();
    }

    std::vector<Item> items_;
    Start start_;
    ExecutorPtr executor_;
    Continuation<> done_;
    std::mutex mutex_;
    std::size_t next_ = 0;
    int running_ = 0;
    bool isFailing_ = false;
    std::exception_ptr error_;
    std::vector<Result> results_;
    std::vector<TaskHandle<>> children_;
};

// One page, tried at most once more than there are delays: with 1s and 3s, three attempts. The
// error is carried out of the handler because C++ allows no `co_await` inside one.
Task<LastFmRecentTracksPage> fetchPageWithRetry(Date from, Date to, std::int64_t page, std::int64_t limit,
                                                std::vector<Duration> retryDelays, Sleep sleep,
                                                FetchPage fetchPage) {
    const std::stop_token cancellation = co_await CurrentCancellation{};
    for (std::size_t attempt = 0;; ++attempt) {
        if (cancellation.stop_requested())
            throw CancellationError();
        std::exception_ptr error;
        try {
            co_return co_await fetchPage(from, to, page, limit);
        } catch (...) {
            error = std::current_exception();
        }
        // The attempt is tested against the size first, which keeps the index below in range. A
        // cancelled task rethrows at once instead of waiting for another try.
        if (attempt >= retryDelays.size() || !isRetryable(error) || cancellation.stop_requested())
            std::rethrow_exception(error);
        co_await sleep(retryDelays[attempt]);
    }
}

// A track that is playing now, or has no date, belongs to no day and is left out.
std::vector<Scrobble> scrobblesIn(const LastFmRecentTracksPage& page) {
    std::vector<Scrobble> scrobbles;
    for (const LastFmRecentTrack& track : page.tracks)
        if (!track.isNowPlaying && track.date)
            scrobbles.push_back({*track.date, track.artist, track.name});
    return scrobbles;
}

Task<std::pair<Date, std::int64_t>> dayTotal(Date day, Calendar calendar, std::vector<Duration> retryDelays,
                                             Sleep sleep, FetchPage fetchPage) {
    const Date nextDay = calendar.startOfDay(day, 1).value_or(day + 86400);
    // One entry on one page is enough, since only the total is read. The range stops short of the
    // next day's start, so a scrobble at that midnight belongs to the next day's request alone.
    const LastFmRecentTracksPage page = co_await fetchPageWithRetry(
        day, nextDay - 1, 1, 1, std::move(retryDelays), std::move(sleep), std::move(fetchPage));
    if (!page.total)
        throw LastFmError::decodingError(std::make_exception_ptr(MissingDayTotal()));
    co_return std::pair{day, *page.total};
}

} // namespace

bool isRetryable(const std::exception_ptr& error) {
    return LastFmFailure(error).isTransient();
}

Task<ScrobbleActivity> load(Date now, Calendar calendar, int pageBudget, int window,
                            std::vector<Duration> delays, Sleep sleep, FetchPage fetchPage) {
    const Date rangeStart = ScrobbleActivity::startDate(now, calendar);
    const LastFmRecentTracksPage first =
        co_await fetchPageWithRetry(rangeStart, now, 1, pageSize, delays, sleep, fetchPage);
    std::vector<Scrobble> scrobbles = scrobblesIn(first);

    // At least the first page, at most the budget: 40 pages with a budget of 15 read pages 2 to 15
    // here and then need day totals, while 0 reported pages count as 1.
    const std::int64_t pageCount =
        std::min<std::int64_t>(pageBudget, std::max<std::int64_t>(first.totalPages, 1));
    if (pageCount >= 2) {
        std::vector<std::int64_t> pages;
        for (std::int64_t page = 2; page <= pageCount; ++page)
            pages.push_back(page);
        const auto pageScrobbles = co_await Window<std::int64_t, std::vector<Scrobble>>::run(
            std::move(pages), window, [=](std::int64_t page) -> Task<std::vector<Scrobble>> {
                co_return scrobblesIn(
                    co_await fetchPageWithRetry(rangeStart, now, page, pageSize, delays, sleep, fetchPage));
            });
        for (const auto& some : pageScrobbles)
            scrobbles.insert(scrobbles.end(), some.begin(), some.end());
    }

    // An entry that turns up on two pages is counted once.
    const std::set<Scrobble> distinct(scrobbles.begin(), scrobbles.end());
    std::vector<Date> dates;
    dates.reserve(distinct.size());
    for (const Scrobble& scrobble : distinct)
        dates.push_back(scrobble.date);
    const std::vector<Date> days = ScrobbleActivity::dayStarts(now, calendar);
    std::map<Date, std::int64_t> counts = ScrobbleActivity::dailyCounts(dates, now, calendar);
    if (first.totalPages <= pageBudget)
        co_return ScrobbleActivity::build(days, counts, std::nullopt);

    if ((co_await CurrentCancellation{}).stop_requested())
        throw CancellationError();
    const Date earliest = dates.empty() ? now : std::ranges::min(dates);
    // The budget may have ended in the middle of this day, so its count from the pages can be too
    // low. It is asked for again along with the days before it. With no dated scrobble at all,
    // `now` makes every day of the grid missing.
    const Date cutOff = calendar.startOfDay(earliest).value_or(earliest);
    std::vector<Date> missing;
    for (const Date day : days)
        if (day <= cutOff)
            missing.push_back(day);
    const auto totals =
        co_await Window<Date, std::pair<Date, std::int64_t>>::run(std::move(missing), window, [=](Date day) {
            return dayTotal(day, calendar, delays, sleep, fetchPage);
        });
    // Assigned, not added: the total replaces the partial count of the cut-off day. Each result
    // carries its day because the results come in finishing order.
    for (const auto& [day, total] : totals)
        counts[day] = total;
    co_return ScrobbleActivity::build(days, counts, std::nullopt);
}

} // namespace lyrewave::ScrobbleActivityLoader
