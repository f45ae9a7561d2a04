#pragma once

#include "LyrewaveKit/Widget/Data/WidgetContentSignature.h"
#include "Platform/Base/Date.h"

#include <mutex>
#include <optional>

namespace lyrewave {

/// Whether a widget's rendered content needs a reload: always when what it shows (its signature) differs
/// from the last reload's, otherwise only when the position has moved by more than 2 and 12 s have passed
/// since the last reload. A true answer records the reload. Safe on any thread: two calls with the same new
/// signature give true once.
class WidgetReloadGate {
public:
    static constexpr double minimumInterval = 12.0;
    static constexpr double positionTolerance = 2.0;

    [[nodiscard]] bool shouldReload(const WidgetContentSignature& signature, Date now, double position);

private:
    std::mutex lock_;
    std::optional<WidgetContentSignature> lastSignature_;
    double lastReloadPosition_ = 0;
    Date lastReloadAt_ = Date::distantPast();
};

} // namespace lyrewave
