#pragma once

#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmFailure.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Http/URLError.h"

#include <functional>
#include <vector>

namespace lyrewave {

/// Tries a Last.fm operation again after each wait while it fails transiently.
struct LastFmRetry {
    /// The wait before the second attempt, before the third, and so on: at most one attempt more than
    /// there are waits.
    std::vector<Duration> delays;

    [[nodiscard]] static LastFmRetry standard() { return {{2s, 6s}}; }
    [[nodiscard]] static LastFmRetry reaction() { return {{1s, 3s}}; }

    using Sleep = std::function<Task<>(Duration)>;

    /// The operation's result, else its last error unchanged: one that is no `LastFmError` or `URLError`,
    /// or not transient, ends the loop at once; a cancellation always comes out as `CancellationError`.
    /// `onRetry` hears the class before each wait; a failing `sleep` ends the loop with its own error. Runs
    /// on the caller's executor.
    template <class T>
    [[nodiscard]] Task<T> run(Sleep sleep, std::function<void(LastFmFailure)> onRetry,
                              std::function<Task<T>()> operation) const {
        for (std::size_t attempt = 0;; ++attempt) {
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await operation();
                    co_return;
                } else {
                    co_return co_await operation();
                }
            } catch (...) {
                error = std::current_exception();
            }
            const LastFmFailure failure = classify(error);
            if (!failure.isTransient() || attempt >= delays.size())
                std::rethrow_exception(error);
            if (onRetry)
                onRetry(failure);
            co_await sleep(delays[attempt]);
        }
    }

private:
    /// The class of a Last.fm or transfer error; rethrows a cancellation as such, and anything else as it is.
    static LastFmFailure classify(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (const LastFmError& lastFm) {
            return LastFmFailure(lastFm);
        } catch (const URLError& transfer) {
            return LastFmFailure(transfer);
        }
    }
};

} // namespace lyrewave
