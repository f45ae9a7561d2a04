/*
 * Builds the JavaScript that raises a pointer event in the page, with a move's coordinates written
 * into the text and a leave carrying no data.
 */
#include "WidgetPointerEvent.h"

#include "LyrewaveKit/Widget/Page/PageScriptText.h"

namespace lyrewave {

std::string WidgetPointerEvent::script() const {
    if (const auto* move = std::get_if<WidgetPointerEventCase::Move>(this))
        return "window.Lyrewave && window.Lyrewave._emit('pointermove', {x: " +
               PageScriptText::decimal(move->point.x) + ", y: " + PageScriptText::decimal(move->point.y) +
               "})";
    return "window.Lyrewave && window.Lyrewave._emit('pointerleave')";
}

} // namespace lyrewave
