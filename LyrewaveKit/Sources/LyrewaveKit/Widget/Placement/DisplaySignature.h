#pragma once

#include "LyrewaveKit/Widget/Placement/DisplaySetupKey.h"
#include "LyrewaveKit/Widget/Placement/PlacementScreen.h"
#include "Platform/Base/Enum.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The arrangement of the connected displays, comparable: the same displays at the same places and sizes
/// give equal signatures, in whatever order the screen list names them.
struct DisplaySignature {
    struct Display {
        std::string id;
        Rect frame;

        bool operator==(const Display&) const = default;
    };

    DisplaySetupKey setup;
    /// By id, then by the frame's x and y; otherwise in the screen list's order.
    std::vector<Display> displays;

    DisplaySignature() = default;
    explicit DisplaySignature(const std::vector<PlacementScreen>& screens);

    /// "<id>@<x>,<y> <width>x<height>" per display, joined with " + ", for logs. Numbers are truncated
    /// toward zero; a value that is not a number, or is infinite, prints as "nan", "inf" or "-inf".
    [[nodiscard]] std::string summary() const;

    bool operator==(const DisplaySignature&) const = default;
};

/// What a window does when the screen parameters change.
namespace WidgetDisplayChange {

enum class Response {
    /// Placed afresh.
    replace,
    /// Brought back onto a screen: too little of it shows.
    rescue,
    leave,
};

/// Any change of the arrangement, or `forceReplace`, places the window afresh; otherwise it is rescued
/// unless it is adequately visible.
[[nodiscard]] Response response(const std::optional<DisplaySignature>& previous,
                                const DisplaySignature& current, bool forceReplace, Rect frame,
                                const std::vector<PlacementScreen>& screens);

/// Some screen's full frame shows at least min(extent, 50) points of the window each way.
[[nodiscard]] bool isAdequatelyVisible(Rect frame, const std::vector<PlacementScreen>& on);

} // namespace WidgetDisplayChange

constexpr auto casesOf(WidgetDisplayChange::Response) {
    using enum WidgetDisplayChange::Response;
    return namedCases<WidgetDisplayChange::Response>(
        {{replace, "replace"}, {rescue, "rescue"}, {leave, "leave"}});
}

} // namespace lyrewave
