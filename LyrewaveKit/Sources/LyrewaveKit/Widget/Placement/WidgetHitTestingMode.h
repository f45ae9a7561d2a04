#pragma once

#include "Platform/Base/Enum.h"

namespace lyrewave {

/// How clicks on a widget window reach its page. Without a mode the whole window takes clicks.
enum class WidgetHitTestingMode {
    /// Only the hit regions that the page declares take clicks.
    regions,
};

constexpr auto casesOf(WidgetHitTestingMode) {
    return namedCases<WidgetHitTestingMode>({{WidgetHitTestingMode::regions, "regions"}});
}

} // namespace lyrewave
