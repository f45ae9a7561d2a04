/*
 * Turns a posted message into one typed window request, chosen by its type text. Types without
 * members ignore the body, dragEnd falls back to defaults, and moves and sizes need both of their
 * numbers, so no partly filled request comes out.
 */
#include "WidgetWindowRequest.h"

#include "PageValue.h"

namespace lyrewave {

using namespace WidgetWindowRequestCase;

const std::set<std::string, std::less<>>& WidgetWindowRequest::messageTypes() {
    // Built once, on first use. parse does not consult this set, so a new type needs an entry here
    // and a branch there.
    static const std::set<std::string, std::less<>> types = {
        "dragStart", "dragMove", "dragEnd", "resizeMove", "resizeEnd", "setMinimumSize", "setSize"};
    return types;
}

std::optional<WidgetWindowRequest> WidgetWindowRequest::parse(std::string_view type, const Json& body) {
    // Both members or nothing: a deltaX without a deltaY gives no request. Integers are accepted
    // as doubles.
    const auto numbers = [&](std::string_view first,
                             std::string_view second) -> std::optional<std::pair<double, double>> {
        const auto a = PageValue::number(body.find(first));
        const auto b = PageValue::number(body.find(second));
        if (!a || !b)
            return std::nullopt;
        return std::pair(*a, *b);
    };
    if (type == "dragStart")
        return DragStart{};
    if (type == "dragMove")
        return DragMove{};
    if (type == "resizeEnd")
        return ResizeEnd{};
    // A flag that is missing or no Boolean counts as false, so a dragEnd is not refused for its
    // members.
    if (type == "dragEnd")
        return DragEnd{.cancelled = PageValue::boolean(body.find("cancelled")).value_or(false),
                       .didMove = PageValue::boolean(body.find("didMove")).value_or(false)};
    if (type == "resizeMove") {
        if (const auto deltas = numbers("deltaX", "deltaY"))
            return ResizeMove{.deltaX = deltas->first, .deltaY = deltas->second};
        return std::nullopt;
    }
    if (type == "setMinimumSize" || type == "setSize") {
        const auto size = numbers("width", "height");
        if (!size)
            return std::nullopt;
        if (type == "setSize")
            return SetSize{.width = size->first, .height = size->second};
        return SetMinimumSize{.width = size->first, .height = size->second};
    }
    return std::nullopt;
}

} // namespace lyrewave
