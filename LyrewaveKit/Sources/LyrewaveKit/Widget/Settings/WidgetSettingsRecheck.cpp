/*
 * Keeps a sorted list of check times for a holder that sleeps for delayUntilNext and then calls
 * takeDue, which merges all checks that have come due into one answer.
 */
#include "LyrewaveKit/Widget/Settings/WidgetSettingsRecheck.h"

#include <algorithm>

namespace lyrewave {

void WidgetSettingsRecheck::start(double now) {
    due_.clear();
    for (const double delay : followUpDelays)
        due_.push_back({.at = now + delay});
    // followUpDelays ascends, so the list is sorted as built and its last entry is the latest.
    due_.back().isLastFollowUp = true;
}

void WidgetSettingsRecheck::requestRecheck(double now) {
    const double at = now + recheckDelay;
    if (std::ranges::any_of(due_, [at](const Check& check) { return check.at <= at; }))
        return;
    // Every pending check is later than this one, so it lands at the front. After start(0), with
    // only the check at 5 left, a request at 2.5 adds one at 4.5.
    due_.insert(std::ranges::upper_bound(due_, at, {}, &Check::at), Check{.at = at});
}

std::optional<double> WidgetSettingsRecheck::delayUntilNext(double now) const {
    if (due_.empty())
        return std::nullopt;
    return std::max(due_.front().at - now, 0.0);
}

std::optional<WidgetSettingsRecheck::Due> WidgetSettingsRecheck::takeDue(double now) {
    bool any = false;
    bool last = false;
    std::erase_if(due_, [&](const Check& check) {
        if (check.at > now)
            return false;
        any = true;
        last = last || check.isLastFollowUp;
        return true;
    });
    if (!any)
        return std::nullopt;
    return last ? Due::lastFollowUp : Due::recheck;
}

} // namespace lyrewave
