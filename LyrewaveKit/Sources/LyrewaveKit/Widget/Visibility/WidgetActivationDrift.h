#pragma once

#include <set>
#include <string>
#include <vector>

/// Brings the open widget windows back in line with the list of active widgets.
namespace lyrewave::WidgetActivationDrift {

struct Plan {
    /// Active widgets without a window that may open, in the active list's order, each once.
    std::vector<std::string> toShow;
    /// Open windows of widgets that are no longer active, in ascending order.
    std::vector<std::string> toHide;

    bool operator==(const Plan&) const = default;
};

[[nodiscard]] Plan plan(const std::vector<std::string>& active, const std::set<std::string>& open,
                        const std::set<std::string>& excluded);

} // namespace lyrewave::WidgetActivationDrift
