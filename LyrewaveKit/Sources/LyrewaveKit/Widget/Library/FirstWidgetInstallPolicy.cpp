/*
 * Returns an empty activation for an update; otherwise names the widget and passes the
 * first-widget flag through.
 */
#include "LyrewaveKit/Widget/Library/FirstWidgetInstallPolicy.h"

namespace lyrewave::FirstWidgetInstallPolicy {

Activation activation(bool hadNoInstalledWidgets, bool wasAlreadyInstalled, const std::string& widgetId) {
    if (wasAlreadyInstalled)
        return {};
    return {.enableWidgets = hadNoInstalledWidgets, .activateWidgetId = widgetId};
}

} // namespace lyrewave::FirstWidgetInstallPolicy
