#include "WidgetScrobbleEvent.h"

#include "PageScriptText.h"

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

} // namespace lyrewave::WidgetScrobbleEvent
