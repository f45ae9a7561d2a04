/*
 * Supplies the page expression that measures the visible content as one rectangle, and turns its
 * answer back into a `Rect`. Both halves depend on the order left, top, width, height.
 */
#include "WidgetHitRegionCollector.h"

#include "LyrewaveKit/Widget/Page/PageValue.h"

namespace lyrewave::WidgetHitRegionCollector {

namespace {

// The edges start at the infinities so that the first counted child sets them all; a `left` still
// infinite means that none counted. Children spanning 10 to 50 and 30 to 90 across give left 10
// and width 80.
constexpr std::string_view expression = R"js((function () {
    var body = document.body;
    if (!body) return null;
    var left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (var i = 0; i < body.children.length; i++) {
        var child = body.children[i];
        var style = getComputedStyle(child);
        if (style.display === 'none' || style.visibility === 'hidden' || parseFloat(style.opacity) === 0)
            continue;
        var rect = child.getBoundingClientRect();
        if (rect.width === 0 || rect.height === 0) continue;
        left = Math.min(left, rect.left);
        top = Math.min(top, rect.top);
        right = Math.max(right, rect.right);
        bottom = Math.max(bottom, rect.bottom);
    }
    return left === Infinity ? null : [left, top, right - left, bottom - top];
})())js";

} // namespace

std::string_view script() {
    return expression;
}

// Only the count and finiteness are tested, so a width or height of zero or less comes through.
std::optional<Rect> contentBounds(const Json& value) {
    const Json::Array* numbers = PageValue::array(&value);
    if (!numbers || numbers->size() != 4)
        return std::nullopt;
    double edges[4];
    for (std::size_t index = 0; index < 4; ++index) {
        const auto number = PageValue::finiteNumber(&(*numbers)[index]);
        if (!number)
            return std::nullopt;
        edges[index] = *number;
    }
    return Rect{.x = edges[0], .y = edges[1], .width = edges[2], .height = edges[3]};
}

} // namespace lyrewave::WidgetHitRegionCollector
