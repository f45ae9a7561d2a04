#pragma once

#include "WidgetPagePoint.h"

#include <string>
#include <variant>

namespace lyrewave {

namespace WidgetPointerEventCase {

struct Move {
    WidgetPagePoint point;
    bool operator==(const Move&) const = default;
};
struct Leave {
    bool operator==(const Leave&) const = default;
};

} // namespace WidgetPointerEventCase

/// Where the pointer is over a page, raised there as "pointermove" {x, y} or "pointerleave".
struct WidgetPointerEvent : std::variant<WidgetPointerEventCase::Move, WidgetPointerEventCase::Leave> {
    using variant::variant;

    /// Calls `_emit` when the page has `window.Lyrewave`.
    [[nodiscard]] std::string script() const;
};

} // namespace lyrewave
