/*
 * Keeps observers by name and calls them on the centre's executor. `observe`, `post` and
 * `postAndWait` work on one shared `State`, whose mutex guards the map of entries. A post carries
 * just the name: `deliver` looks the observers up when the executor runs it, copies the list under
 * the lock and calls them with the lock released. Ending a subscription marks its entry and then
 * takes it out of the map, so a delivery that already holds the copied list still sees the mark.
 */
#include "Platform/Notifications/NotificationCenter.h"

#include "Platform/Async/Guarded.h"
#include "Platform/Async/Spawn.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace lyrewave {

// Queued posts own this through a shared pointer, so it can outlive the centre. Subscriptions hold
// it weakly and don't keep it alive.
struct NotificationCenter::State {
    struct Entry {
        std::function<void()> observer;
        // Atomic because `deliver` reads it without the lock while another thread may be ending
        // the subscription.
        std::atomic<bool> hasEnded = false;
    };

    void deliver(const std::string& name) {
        std::vector<std::shared_ptr<Entry>> observers;
        {
            const std::lock_guard guard(mutex);
            if (const auto found = entries.find(name); found != entries.end())
                observers = found->second;
        }
        // Outside the lock, so that an observer may begin or end subscriptions, its own included.
        for (const auto& entry : observers)
            if (!entry->hasEnded)
                runGuarded("notification observer", entry->observer);
    }

    std::mutex mutex;
    std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> entries;
};

// Static and with its parameters by value, so that the coroutine frame owns all it needs and never
// touches the centre after a suspension.
Task<> NotificationCenter::deliverAndWait(ExecutorPtr executor, std::shared_ptr<State> state,
                                          std::string name) {
    co_await runOn(std::move(executor),
                   [state = std::move(state), name = std::move(name)] { state->deliver(name); });
}

NotificationCenter::NotificationCenter(ExecutorPtr executor)
    : executor_(std::move(executor)), state_(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::standard() {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): lives as long as the process, like its executor.
    static auto* const center = new NotificationCenter(mainExecutor());
    return *center;
}

Subscription NotificationCenter::observe(std::string name, std::function<void()> observer) {
    auto entry = std::make_shared<State::Entry>();
    entry->observer = std::move(observer);
    {
        const std::lock_guard guard(state_->mutex);
        // The name is copied into the map here, since the closure below takes the original. Each
        // call makes its own entry, so one function observed twice is called twice, and ending one
        // subscription leaves the other.
        state_->entries[name].push_back(entry);
    }
    return Subscription(
        [weakState = std::weak_ptr(state_), entry = std::move(entry), name = std::move(name)] {
            // Set before the entry is looked up, and even when the state has gone, because a
            // delivery under way works on a copy that the erasure below can't reach.
            entry->hasEnded = true;
            const auto state = weakState.lock();
            if (!state)
                return;
            const std::lock_guard guard(state->mutex);
            const auto found = state->entries.find(name);
            if (found == state->entries.end())
                return;
            std::erase(found->second, entry);
            // A name without observers leaves the map, which would otherwise grow with every name
            // ever observed.
            if (found->second.empty())
                state->entries.erase(found);
        });
}

void NotificationCenter::post(std::string name) {
    executor_->post([state = state_, name = std::move(name)] { state->deliver(name); });
}

Task<> NotificationCenter::postAndWait(std::string name) {
    return deliverAndWait(executor_, state_, std::move(name));
}

} // namespace lyrewave
