/*
 * Keeps the active identifiers that the on-disk set lacks. The flags are checked before any
 * comparison, because an empty set from an unread folder would otherwise report every active
 * widget as missing.
 */
#include "LyrewaveKit/Widget/Placement/WidgetActivationReconciler.h"

namespace lyrewave::WidgetActivationReconciler {

std::vector<std::string> idsToDeactivate(const std::vector<std::string>& active,
                                         const std::set<std::string>& onDisk, bool directoryWasRead,
                                         bool deactivateMissing) {
    std::vector<std::string> missing;
    if (!directoryWasRead || !deactivateMissing)
        return missing;
    for (const std::string& identifier : active)
        if (!onDisk.contains(identifier))
            missing.push_back(identifier);
    return missing;
}

} // namespace lyrewave::WidgetActivationReconciler
