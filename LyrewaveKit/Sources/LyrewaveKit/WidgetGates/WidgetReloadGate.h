#pragma once

#include "Platform/Base/Date.h"

#include <cmath>
#include <mutex>
#include <optional>

namespace lyrewave {

/// Whether a widget's rendered content needs a reload: always when what it shows (its signature) differs
/// from the last reload's, otherwise only when the position has moved by more than 2 and 12 s have passed
/// since the last reload. A true answer records the reload. Safe on any thread: two calls with the same new
/// signature give true once. `WidgetReloadGate` (in the widget data) is the gate of content signatures.
template <class Signature>
class BasicWidgetReloadGate {
public:
    static constexpr double minimumInterval = 12.0;
    static constexpr double positionTolerance = 2.0;

    [[nodiscard]] bool shouldReload(const Signature& signature, Date now, double position) {
        const std::scoped_lock guard(lock_);
        if (lastSignature_ && *lastSignature_ == signature) {
            if (std::fabs(position - lastReloadPosition_) <= positionTolerance)
                return false;
            if (now - lastReloadAt_ < minimumInterval)
                return false;
        }
        lastSignature_ = signature;
        lastReloadPosition_ = position;
        lastReloadAt_ = now;
        return true;
    }

private:
    std::mutex lock_;
    std::optional<Signature> lastSignature_;
    double lastReloadPosition_ = 0;
    Date lastReloadAt_ = Date::distantPast();
};

} // namespace lyrewave
