#pragma once

#include <optional>
#include <string>

/// What an installation switches on: an update nothing; a new widget itself, and the master switch as well
/// when it is the first widget.
namespace lyrewave::FirstWidgetInstallPolicy {

struct Activation {
    bool enableWidgets = false;
    std::optional<std::string> activateWidgetId;

    bool operator==(const Activation&) const = default;
};

[[nodiscard]] Activation activation(bool hadNoInstalledWidgets, bool wasAlreadyInstalled,
                                    const std::string& widgetId);

} // namespace lyrewave::FirstWidgetInstallPolicy
