/*
 * Pins down how Last.fm errors are worded, sorted into kinds, wrapped for passing through and
 * retried. The first three tests are tables or single comparisons of an error with its expected
 * result. The retry tests run an operation that fails a set number of times and step a manual
 * clock through the delays, so no real time is spent waiting. They depend on the sorting, since
 * the kind of a failure is what the retry reports to its listener.
 */
#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmFailure.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughError.h"
#include "LyrewaveKit/LastFm/LastFmRetry.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Coding/Json.h"
#include "Platform/Http/URLError.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Kind = LastFmFailure::Kind;

// The parameter keeps the concrete type of the error, which the exception pointer then stores, so
// a later catch by that type works.
std::exception_ptr asError(auto error) {
    return std::make_exception_ptr(std::move(error));
}

TEST(LastFmError, SaysWhatWentWrongInItsOwnWords) {
    // The texts are exact, down to the space left at the end when Last.fm sends no message. A
    // wrapped error adds its own text, and for a JSON error that begins with the path, `$` being
    // the root.
    const std::pair<LastFmError, std::string_view> cases[] = {
        {LastFmError::authenticationFailed("No pending authentication token"),
         "Authentication failed: No pending authentication token"},
        {LastFmError::apiError(29, ""), "Last.fm API error (29): "},
        {LastFmError::apiError(-4, "m"), "Last.fm API error (-4): m"},
        {LastFmError::httpError(404), "Last.fm request failed with HTTP 404"},
        {LastFmError::networkError(asError(URLError(URLError::notConnectedToInternet))),
         "Network error: No network connection."},
        {LastFmError::decodingError(asError(JsonError("is missing"))),
         "Failed to decode response: $: is missing"},
        {LastFmError::notAuthenticated(), "Not authenticated with Last.fm"},
        {LastFmError::authenticationPending(), "Authentication is pending - user has not authorized yet"},
        {LastFmError::invalidResponse(), "Invalid response from Last.fm"},
    };
    for (const auto& [error, message] : cases)
        EXPECT_EQ(error.what(), message);
    // Only the beginning is compared, so the advice that follows it can change freely.
    EXPECT_TRUE(
        std::string_view(LastFmError::notConfigured().what()).starts_with("Last.fm client not configured."));
}

TEST(LastFmFailure, ClassesEveryErrorByItsTables) {
    // The rows stand on both sides of the limits: 499 and 600 are unknown, 500 and 599 are service
    // trouble. A network error is classed by the error inside it, so one that holds HTTP 503 is
    // service trouble and one that holds a foreign exception is unknown.
    const std::pair<std::exception_ptr, Kind> cases[] = {
        {asError(LastFmError::apiError(29, "")), Kind::rateLimited},
        {asError(LastFmError::apiError(28, "")), Kind::unknown},
        {asError(LastFmError::apiError(-1, "")), Kind::unknown},
        {asError(LastFmError::apiError(16, "")), Kind::serviceTrouble},
        {asError(LastFmError::apiError(9, "")), Kind::sessionExpired},
        {asError(LastFmError::httpError(499)), Kind::unknown},
        {asError(LastFmError::httpError(500)), Kind::serviceTrouble},
        {asError(LastFmError::httpError(599)), Kind::serviceTrouble},
        {asError(LastFmError::httpError(600)), Kind::unknown},
        {asError(LastFmError::httpError(403)), Kind::sessionExpired},
        {asError(LastFmError::httpError(429)), Kind::rateLimited},
        {asError(LastFmError::networkError(asError(URLError(URLError::notConnectedToInternet)))),
         Kind::offline},
        {asError(LastFmError::networkError(asError(LastFmError::httpError(503)))), Kind::serviceTrouble},
        {asError(LastFmError::networkError(asError(std::runtime_error("x")))), Kind::unknown},
        {asError(LastFmError::decodingError(asError(JsonError("x")))), Kind::unknown},
        {asError(LastFmError::invalidResponse()), Kind::serviceTrouble},
        {asError(LastFmError::notAuthenticated()), Kind::sessionExpired},
        {asError(LastFmError::authenticationPending()), Kind::unknown},
        {asError(URLError(URLError::cancelled)), Kind::unknown},
        {asError(URLError(URLError::timedOut)), Kind::serviceTrouble},
        {asError(URLError(URLError::networkConnectionLost)), Kind::offline},
        {asError(URLError(URLError::serverCertificateUntrusted)), Kind::unknown},
        {asError(CancellationError()), Kind::unknown},
    };
    for (std::size_t index = 0; const auto& [error, kind] : cases)
        EXPECT_EQ(LastFmFailure(error).kind(), kind) << index++;
}

TEST(LastFmPassthroughError, WrapsTransferErrorsByTheirCode) {
    EXPECT_EQ(LastFmPassthroughError::wrapping(asError(URLError(URLError::timedOut))),
              LastFmPassthroughError::timeout());
    // Cancellation counts as a time-out, whether it comes from the transfer or from the coroutine.
    EXPECT_EQ(LastFmPassthroughError::wrapping(asError(URLError(URLError::cancelled))),
              LastFmPassthroughError::timeout());
    EXPECT_EQ(LastFmPassthroughError::wrapping(asError(CancellationError())),
              LastFmPassthroughError::timeout());
    EXPECT_EQ(LastFmPassthroughError::wrapping(asError(URLError(URLError::notConnectedToInternet))),
              LastFmPassthroughError::network("No network connection."));
    EXPECT_EQ(LastFmPassthroughError::wrapping(asError(LastFmPassthroughError::rateLimited())),
              LastFmPassthroughError::rateLimited());
}

/// An operation that fails with the given errors in turn, then succeeds.
struct Flaky {
    // Used by position: the call with index n throws the n-th error, and the first call past the
    // end succeeds.
    std::vector<std::exception_ptr> errors;
    int calls = 0;

    std::function<Task<int>()> operation() {
        // The task refers to this object, so it must outlive every run of the operation.
        return [this]() -> Task<int> {
            // Counted before anything is thrown, so `calls` includes the failed attempts. With two
            // errors the third call returns 2.
            const int call = calls++;
            if (call < static_cast<int>(errors.size()))
                std::rethrow_exception(errors[call]);
            // This makes the lambda a coroutine, so the errors come out when the task is awaited
            // and not when the operation is called.
            co_return call;
        };
    }
};

TEST(LastFmRetry, WaitsEachDelayOnTheClockBeforeTheNextAttempt) {
    ManualClock clock;
    Flaky flaky{{asError(URLError(URLError::notConnectedToInternet)), asError(LastFmError::httpError(429))}};
    std::vector<Kind> heard;
    const auto run = spawn(mainExecutor(), [&]() -> Task<int> {
        // The retry waits through the function it is given, which here sleeps on the manual clock.
        co_return co_await LastFmRetry::standard().run<int>(
            [&](Duration wait) { return clock.sleep(wait); },
            [&](LastFmFailure failure) { heard.push_back(failure.kind()); }, flaky.operation());
    });
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    EXPECT_EQ(flaky.calls, 1);
    // One millisecond short of the first delay of two seconds, nothing may happen yet. The second
    // delay, of six seconds, is approached in the same way.
    clock.advance(1999ms);
    EXPECT_EQ(flaky.calls, 1);
    clock.advance(1ms);
    // The second attempt has to fail and its timer fall asleep before the clock moves again,
    // otherwise the advance would miss that timer.
    ASSERT_TRUE(waitUntil([&] { return flaky.calls == 2 && clock.sleeperCount() == 1; }));
    clock.advance(5999ms);
    EXPECT_EQ(flaky.calls, 2);
    clock.advance(1ms);
    // The value is the index of the third call, the one that succeeds.
    EXPECT_EQ(await(run), 2);
    // The listener hears each failure that is followed by another attempt, in order.
    EXPECT_EQ(heard, (std::vector{Kind::offline, Kind::rateLimited}));
}

TEST(LastFmRetry, GivesUpAtOnceOrWhenTheDelaysRunOut) {
    ManualClock clock;
    // Runs without a listener. The clock and the operation are held by reference, so they must
    // outlive the run.
    const auto runWith = [&](LastFmRetry retry, Flaky& flaky) {
        return spawn(mainExecutor(), [&clock, retry, &flaky]() -> Task<int> {
            co_return co_await retry.run<int>([&](Duration wait) { return clock.sleep(wait); }, nullptr,
                                              flaky.operation());
        });
    };
    // The clock stands still for this case and the next three. A retry would fall asleep and the
    // await would not end, so getting the error back shows that there was no wait.
    Flaky expired{{asError(LastFmError::notAuthenticated())}};
    EXPECT_THROW(await(runWith(LastFmRetry::standard(), expired)), LastFmError);
    EXPECT_EQ(expired.calls, 1);

    Flaky foreign{{asError(std::runtime_error("foreign"))}};
    EXPECT_THROW(await(runWith(LastFmRetry::standard(), foreign)), std::runtime_error);

    Flaky cancelled{{asError(CancellationError())}};
    EXPECT_THROW(await(runWith(LastFmRetry::standard(), cancelled)), CancellationError);
    EXPECT_EQ(cancelled.calls, 1);

    // A policy without settings has no delays and makes a single attempt.
    Flaky once{{asError(URLError(URLError::timedOut))}};
    EXPECT_THROW(await(runWith(LastFmRetry{}, once)), URLError);
    EXPECT_EQ(once.calls, 1);

    const auto offline = asError(URLError(URLError::notConnectedToInternet));
    // There are more errors than attempts: two delays allow three calls, and the error of the
    // third reaches the caller. A fourth call would show in the count.
    Flaky always{{offline, offline, offline, offline}};
    const auto run = runWith(LastFmRetry::reaction(), always);
    ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return always.calls == 2 && clock.sleeperCount() == 1; }));
    clock.advance(3s);
    EXPECT_THROW(await(run), URLError);
    EXPECT_EQ(always.calls, 3);
}

} // namespace
} // namespace lyrewave::test
