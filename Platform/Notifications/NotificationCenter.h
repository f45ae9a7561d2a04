#pragma once

#include "Platform/Async/Executor.h"
#include "Platform/Async/Task.h"
#include "Platform/Base/Subscription.h"

#include <functional>
#include <memory>
#include <string>

namespace lyrewave {

/// Notices within one process. A poster names a notification; every observer of that name hears it on
/// the centre's executor, one post after another in the order in which they reached the centre, and
/// for each post in the order in which the observers came. Safe on any thread.
///
/// An observer is asked for when the post is delivered, not when it is made: one that ends its
/// subscription before then is not called, one that begins meanwhile is. An exception that leaves an
/// observer is logged, and the others still hear the post.
class NotificationCenter {
public:
    explicit NotificationCenter(ExecutorPtr executor);
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    /// Posts still queued are delivered to the observers that remain.
    ~NotificationCenter();

    /// The process's own centre, which delivers on the main executor. Made on first use; never ends.
    [[nodiscard]] static NotificationCenter& standard();

    /// Calls `observer` for every later post of `name` until the subscription ends. Once it has ended
    /// on the centre's executor the observer is never called again; ended on another thread, a call
    /// already under way may finish.
    [[nodiscard]] Subscription observe(std::string name, std::function<void()> observer);

    /// Queues the notification and returns at once.
    void post(std::string name);
    /// Queues the notification and ends once every observer has heard it. The caller goes on on its own
    /// executor.
    [[nodiscard]] Task<> postAndWait(std::string name);

private:
    struct State;

    static Task<> deliverAndWait(ExecutorPtr executor, std::shared_ptr<State> state, std::string name);

    ExecutorPtr executor_;
    std::shared_ptr<State> state_;
};

} // namespace lyrewave
