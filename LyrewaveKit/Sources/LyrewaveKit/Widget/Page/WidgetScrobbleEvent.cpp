/*
 * Builds the script that announces a scrobble to a page, and decides from a widget's permissions
 * whether it may hear of it. script checks no permission itself; that is isPermitted's part.
 */
#include "WidgetScrobbleEvent.h"

#include "PageScriptText.h"

#include <algorithm>

namespace lyrewave::WidgetScrobbleEvent {

std::string script(Date at) {
    return "(function () {\n"
           "    var lyrewave = window.Lyrewave;\n"
           "    if (!lyrewave || typeof lyrewave._emit !== 'function') return;\n"
           "    lyrewave._emit('scrobble', {at: " +
           PageScriptText::decimal(PageScriptText::milliseconds(at)) +
           "});\n"
           "})();";
}

bool isPermitted(const std::optional<std::vector<WidgetPermission>>& permissions) {
    // A missing list grants nothing, just as an empty one.
    return permissions && std::ranges::find(*permissions, WidgetPermission::lastFm) != permissions->end();
}

} // namespace lyrewave::WidgetScrobbleEvent
