#include "LyrewaveKit/Widget/Gates/WidgetBuildRetryGate.h"

#include <algorithm>

namespace lyrewave {

bool WidgetBuildRetryGate::recordFailure(const std::string& id, double at) {
    const std::scoped_lock guard(lock_);
    if (const auto last = lastCountedFailure_.find(id);
        last != lastCountedFailure_.end() && at - last->second < failureDebounce)
        return false;
    lastCountedFailure_[id] = at;
    ++failures_[id];
    return true;
}

void WidgetBuildRetryGate::resetFailures(const std::string& id) {
    const std::scoped_lock guard(lock_);
    failures_.erase(id);
    lastCountedFailure_.erase(id);
}

void WidgetBuildRetryGate::resetAllFailures() {
    const std::scoped_lock guard(lock_);
    failures_.clear();
    lastCountedFailure_.clear();
}

void WidgetBuildRetryGate::quarantine(const std::string& id) {
    const std::scoped_lock guard(lock_);
    quarantined_.insert(id);
}

std::set<std::string> WidgetBuildRetryGate::quarantinedIDs() {
    const std::scoped_lock guard(lock_);
    std::set<std::string> ids = quarantined_;
    for (const auto& [id, count] : failures_)
        if (count >= maxAttempts_)
            ids.insert(id);
    return ids;
}

namespace WidgetQuarantinePolicy {

std::vector<std::string> ids(std::vector<std::string> ids, const std::optional<std::string>& excluding) {
    if (excluding && !excluding->empty())
        std::erase(ids, *excluding);
    return ids;
}

} // namespace WidgetQuarantinePolicy
} // namespace lyrewave
