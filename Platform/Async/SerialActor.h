#pragma once

#include "Platform/Async/Spawn.h"

#include <memory>
#include <string>

namespace lyrewave {

/// Where a call to an actor begins.
enum class ActorEntry {
    /// Always on the actor's executor.
    onItsExecutor,
    /// On the caller's thread, when nothing else of the actor runs or waits at that moment: the call's steps
    /// up to its first wait run there, without a switch of threads, and the rest on the actor's executor.
    /// Only for an actor none of whose steps blocks.
    onCallersThreadWhenIdle,
};

namespace detail {

/// `co_await` on it moves the awaiting coroutine to an actor's executor, or throws `CancellationError`.
class Hop {
public:
    Hop(ExecutorPtr executor, std::shared_ptr<const void> actor, ActorEntry entry)
        : executor_(std::move(executor)), actor_(std::move(actor)), entry_(entry) {}

    [[nodiscard]] bool await_ready() const { return false; }

    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> coroutine) {
        auto& promise = coroutine.promise();
        if (promise.context->cancellation.stop_requested()) {
            isCancelled_ = true;
            return false;
        }
        if (promise.hopped)
            return false; // moved once already
        const bool isThere = promise.context->executor == executor_;
        promise.hop(executor_, std::move(actor_));
        if (isThere)
            return false;
        if (entry_ == ActorEntry::onCallersThreadWhenIdle && executor_->tryEnter()) {
            // The coroutine may end inside `resume`, and this awaiter with it.
            const ExecutorPtr entered = std::move(executor_);
            coroutine.resume();
            entered->leave();
            return true;
        }
        executor_->post(coroutine);
        return true;
    }

    void await_resume() const {
        if (isCancelled_)
            throw CancellationError();
    }

private:
    ExecutorPtr executor_;
    std::shared_ptr<const void> actor_;
    ActorEntry entry_;
    bool isCancelled_ = false;
};

} // namespace detail

/// An object whose state is confined to a serial executor of its own, as an actor's is. A class derives
/// from `SerialActor<Itself>`, is owned through a `std::shared_ptr` and begins each of its public
/// coroutines with `co_await hop()`. From there on the coroutine, and every coroutine that it awaits,
/// runs on the actor's executor, one step at a time with the actor's other calls, and uses `this`
/// freely: the coroutine holds the actor until it ends, so the actor lives as long as a call needs it.
/// The caller shares the coroutine's cancellation and goes on on its own executor. An actor made with
/// `ActorEntry::onCallersThreadWhenIdle` runs a call that finds it idle on the caller's thread up to the
/// call's first wait, as its executor would, one call at a time all the same.
///
/// ```cpp
/// Task<int> Counter::increment() {
///     co_await hop();                 // on the counter's executor from here on, holding it
///     const int step = co_await step_();
///     co_return count_ += step;       // `this` is there, and no other call runs meanwhile
/// }
/// ```
template <class Self>
class SerialActor : public std::enable_shared_from_this<Self> {
    // Only the actor itself makes one and hops to it.
    friend Self;

    /// `label` names the executor in the log.
    explicit SerialActor(std::string label) : executor_(makeSerialExecutor(std::move(label))) {}
    /// On a serial executor given from outside.
    explicit SerialActor(ExecutorPtr executor, ActorEntry entry = ActorEntry::onItsExecutor)
        : executor_(std::move(executor)), entry_(entry) {}

    /// Moves the awaiting coroutine, a `Task`, to the actor. Throws `CancellationError` when its task is
    /// cancelled already; a coroutine that is on the actor already stays where it is.
    [[nodiscard]] detail::Hop hop() { return {executor_, this->shared_from_this(), entry_}; }

    /// Starts `body` as a task of its own on the actor, holding the actor until it ends: for work that is
    /// not its caller's, and goes on when that caller stops waiting. `body` runs on the actor from its start.
    template <class Body>
    auto spawnOnActor(Body body) {
        return spawn(executor_,
                     [actor = this->shared_from_this(), body = std::move(body)]() mutable { return body(); });
    }

    [[nodiscard]] const ExecutorPtr& executor() const { return executor_; }

    const ExecutorPtr executor_;
    const ActorEntry entry_ = ActorEntry::onItsExecutor;
};

} // namespace lyrewave
