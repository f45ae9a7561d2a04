#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"

#include <string>
#include <vector>

namespace lyrewave {

/// What the update planner needs of one installed widget.
struct InstalledWidgetSummary {
    std::string id;
    std::string version;
    /// Empty when the manifest declares none.
    std::vector<WidgetPermission> permissions;

    bool operator==(const InstalledWidgetSummary&) const = default;
};

} // namespace lyrewave
