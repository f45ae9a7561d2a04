#pragma once

#include <set>
#include <string>
#include <vector>

namespace lyrewave::WidgetActivationReconciler {

/// The active identifiers, in list order and with repeats, that name no folder on disk; empty unless the
/// widgets folder was listed and the caller allows switching widgets off, as a folder that could not be
/// listed says nothing about what is installed.
[[nodiscard]] std::vector<std::string> idsToDeactivate(const std::vector<std::string>& active,
                                                       const std::set<std::string>& onDisk,
                                                       bool directoryWasRead, bool deactivateMissing);

} // namespace lyrewave::WidgetActivationReconciler
