#pragma once

#include "Platform/Coding/Json.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace lyrewave {

namespace WidgetWindowRequestCase {

struct DragStart {
    bool operator==(const DragStart&) const = default;
};
struct DragMove {
    bool operator==(const DragMove&) const = default;
};
struct DragEnd {
    bool cancelled = false;
    bool didMove = false;
    bool operator==(const DragEnd&) const = default;
};
struct ResizeMove {
    double deltaX = 0;
    double deltaY = 0;
    bool operator==(const ResizeMove&) const = default;
};
struct ResizeEnd {
    bool operator==(const ResizeEnd&) const = default;
};
struct SetMinimumSize {
    double width = 0;
    double height = 0;
    bool operator==(const SetMinimumSize&) const = default;
};
struct SetSize {
    double width = 0;
    double height = 0;
    bool operator==(const SetSize&) const = default;
};

} // namespace WidgetWindowRequestCase

/// A page's request to drag, resize or size its own window, from a message that it posted. Values are
/// taken as they come: judging a size or a delta is left to whoever applies it.
struct WidgetWindowRequest
    : std::variant<WidgetWindowRequestCase::DragStart, WidgetWindowRequestCase::DragMove,
                   WidgetWindowRequestCase::DragEnd, WidgetWindowRequestCase::ResizeMove,
                   WidgetWindowRequestCase::ResizeEnd, WidgetWindowRequestCase::SetMinimumSize,
                   WidgetWindowRequestCase::SetSize> {
    using variant::variant;

    /// The message types that are window requests; all others belong to other page protocols.
    [[nodiscard]] static const std::set<std::string, std::less<>>& messageTypes();

    /// The request of a message of that type with those members, or nothing when it is not a well-formed
    /// window request. Types compare exactly, capitals included.
    [[nodiscard]] static std::optional<WidgetWindowRequest> parse(std::string_view type, const Json& body);
};

} // namespace lyrewave
