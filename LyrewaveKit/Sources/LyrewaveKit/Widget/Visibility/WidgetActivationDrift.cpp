#include "LyrewaveKit/Widget/Visibility/WidgetActivationDrift.h"

#include <algorithm>

namespace lyrewave::WidgetActivationDrift {

Plan plan(const std::vector<std::string>& active, const std::set<std::string>& open,
          const std::set<std::string>& excluded) {
    Plan result;
    std::set<std::string> taken;
    for (const std::string& id : active)
        if (!open.contains(id) && !excluded.contains(id) && taken.insert(id).second)
            result.toShow.push_back(id);
    // A set is already in ascending order.
    for (const std::string& id : open)
        if (std::ranges::find(active, id) == active.end())
            result.toHide.push_back(id);
    return result;
}

} // namespace lyrewave::WidgetActivationDrift
