#pragma once

#include "Platform/Async/Continuation.h"
#include "Platform/Async/Task.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace lyrewave {

/// A sequence of values that arrive later, from any thread, buffered without bound: a producer yields
/// through the stream's `Source`, one consumer takes them in order with `next`.
///
/// The stream ends for its producer when it is finished or when the consumer lets go of it; the source's
/// termination handler then runs once, on the thread that ended it. A consumer whose wait is cancelled
/// loses nothing: what arrives stays buffered for its next call.
template <class T>
class AsyncStream {
    struct State {
        std::mutex mutex;
        std::deque<T> buffer;
        std::optional<Continuation<>> waiter;
        std::function<void()> onTermination;
        bool isFinished = false;
        bool isTerminated = false;

        /// Runs the termination handler once, outside the lock.
        void terminate(std::unique_lock<std::mutex> lock) {
            if (isTerminated)
                return;
            isTerminated = true;
            auto handler = std::exchange(onTermination, nullptr);
            auto waiting = std::exchange(waiter, std::nullopt);
            lock.unlock();
            if (waiting)
                waiting->resume();
            if (handler)
                handler();
        }
    };

public:
    /// The producer's end. Copies share the stream.
    class Source {
    public:
        /// False once the stream has ended, when the value goes nowhere.
        bool yield(T value) const {
            std::unique_lock lock(state_->mutex);
            if (state_->isTerminated)
                return false;
            state_->buffer.push_back(std::move(value));
            auto waiting = std::exchange(state_->waiter, std::nullopt);
            lock.unlock();
            if (waiting)
                waiting->resume();
            return true;
        }

        /// Ends the stream after the values already yielded.
        void finish() const {
            std::unique_lock lock(state_->mutex);
            state_->isFinished = true;
            state_->terminate(std::move(lock));
        }

        /// Runs once when the stream ends, however it does; at once when it has ended already.
        void onTermination(std::function<void()> handler) const {
            std::unique_lock lock(state_->mutex);
            if (state_->isTerminated) {
                lock.unlock();
                handler();
                return;
            }
            state_->onTermination = std::move(handler);
        }

    private:
        friend class AsyncStream;
        explicit Source(std::shared_ptr<State> state) : state_(std::move(state)) {}

        std::shared_ptr<State> state_;
    };

    /// A new stream; `build` gets its source before this returns.
    explicit AsyncStream(const std::function<void(const Source&)>& build)
        : state_(std::make_shared<State>()) {
        build(Source(state_));
    }

    /// A stream that has ended already, without a value.
    [[nodiscard]] static AsyncStream finished() {
        return AsyncStream([](const Source& source) { source.finish(); });
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        end();
        state_ = std::move(other.state_);
        return *this;
    }
    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;
    ~AsyncStream() { end(); }

    /// The next value, or nothing once the stream has ended and its buffer is empty.
    [[nodiscard]] Task<std::optional<T>> next() {
        const std::shared_ptr<State> state = state_;
        for (;;) {
            Continuation<> arrival;
            {
                const std::scoped_lock lock(state->mutex);
                if (!state->buffer.empty()) {
                    T value = std::move(state->buffer.front());
                    state->buffer.pop_front();
                    co_return std::optional<T>(std::move(value));
                }
                if (state->isTerminated)
                    co_return std::nullopt;
                state->waiter = arrival;
            }
            co_await arrival;
        }
    }

private:
    void end() {
        if (state_)
            state_->terminate(std::unique_lock(state_->mutex));
    }

    std::shared_ptr<State> state_;
};

} // namespace lyrewave
