#pragma once

#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "LyrewaveKit/LastFm/ScrobbleActivity.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"

#include <exception>
#include <functional>
#include <vector>

namespace lyrewave {

/// Fills a `ScrobbleActivity` from a user's recent tracks: pages of 200 a few at a time, each retried on
/// transient failures; when the range holds more than the page budget, the older days' totals instead.
/// It reads no clock and sends nothing itself: time, calendar, sleep and page request are given.
namespace ScrobbleActivityLoader {

inline constexpr std::int64_t pageSize = 200;
inline constexpr int maxPages = 15;
inline constexpr int maxConcurrentRequests = 3;
inline const std::vector<Duration> retryDelays{1s, 3s};

/// What a day's answer without a total is wrapped in, as `LastFmError::decodingError`.
class MissingDayTotal : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "The day's answer has no total."; }
};

/// One "user.getRecentTracks" request: from, to, page, limit.
using FetchPage = std::function<Task<LastFmRecentTracksPage>(Date, Date, std::int64_t, std::int64_t)>;
using Sleep = std::function<Task<>(Duration)>;

/// Always complete; any failure is thrown, and no partial activity is given. At most
/// `window` requests (1 for less) are under way at once; `fetchPage` and `sleep` are called
/// from several tasks at once, on the caller's executor.
/// `pageBudget` is the most pages read, `window` the most requests at once, `delays` one retry each.
[[nodiscard]] Task<ScrobbleActivity> load(Date now, Calendar calendar, int pageBudget, int window,
                                          std::vector<Duration> delays, Sleep sleep, FetchPage fetchPage);

/// Whether a failure is tried again: offline, service trouble or rate limits.
[[nodiscard]] bool isRetryable(const std::exception_ptr& error);

} // namespace ScrobbleActivityLoader
} // namespace lyrewave
