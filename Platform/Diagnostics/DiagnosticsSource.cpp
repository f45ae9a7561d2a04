#include "Platform/Diagnostics/DiagnosticsSource.h"

#include "Platform/Async/Guarded.h"

#include <map>
#include <mutex>

namespace lyrewave {

struct DiagnosticsSource::State {
    /// Held across a delivery, so that an ended subscription is never called afterwards.
    mutable std::mutex mutex;
    std::map<std::uint64_t, Subscriber> subscribers;
    std::uint64_t nextKey = 0;

    void deliver(const std::vector<Bytes>& payloads, auto callback) const {
        const std::lock_guard guard(mutex);
        for (const auto& [key, subscriber] : subscribers)
            if (const auto& receive = subscriber.*callback)
                runGuarded("diagnostics delivery", [&] { receive(payloads); });
    }
};

DiagnosticsSource& DiagnosticsSource::shared() {
    static DiagnosticsSource source;
    return source;
}

DiagnosticsSource::DiagnosticsSource() : state_(std::make_shared<State>()) {}

DiagnosticsSource::~DiagnosticsSource() = default;

Subscription DiagnosticsSource::subscribe(Subscriber subscriber) {
    const std::lock_guard guard(state_->mutex);
    const std::uint64_t key = state_->nextKey++;
    state_->subscribers.emplace(key, std::move(subscriber));
    return Subscription([weak = std::weak_ptr(state_), key] {
        if (const auto state = weak.lock()) {
            const std::lock_guard guard(state->mutex);
            state->subscribers.erase(key);
        }
    });
}

void DiagnosticsSource::deliverMetricPayloads(const std::vector<Bytes>& payloads) {
    state_->deliver(payloads, &Subscriber::metricPayloads);
}

void DiagnosticsSource::deliverDiagnosticPayloads(const std::vector<Bytes>& payloads) {
    state_->deliver(payloads, &Subscriber::diagnosticPayloads);
}

std::size_t DiagnosticsSource::subscriberCount() const {
    const std::lock_guard guard(state_->mutex);
    return state_->subscribers.size();
}

} // namespace lyrewave
