#pragma once

#include "Platform/Async/Guarded.h"
#include "Platform/Base/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace lyrewave {

/// A list of observers, confined to one executor. An observer may add or end subscriptions, its own
/// included, and may destroy the signal; one whose subscription has ended is never called.
template <class... Arguments>
class Signal {
public:
    using Observer = std::function<void(const Arguments&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    /// The subscription may outlive the signal.
    Subscription observe(Observer observer) const {
        std::erase_if(observers_, [](const auto& entry) { return entry.expired(); });
        auto entry = std::make_shared<Entry>(std::move(observer));
        observers_.push_back(entry);
        return Subscription([entry = std::move(entry)] { entry->hasEnded = true; });
    }

    /// Calls the observers in the order in which they subscribed.
    void send(const Arguments&... arguments) {
        for (const auto& candidate : std::vector(observers_))
            if (const auto entry = candidate.lock(); entry && !entry->hasEnded)
                runGuarded("observer", [&] { entry->observer(arguments...); });
    }

private:
    struct Entry {
        Observer observer;
        /// A call under way keeps the entry alive beyond its subscription.
        bool hasEnded = false;
    };

    mutable std::vector<std::weak_ptr<Entry>> observers_;
};

} // namespace lyrewave
