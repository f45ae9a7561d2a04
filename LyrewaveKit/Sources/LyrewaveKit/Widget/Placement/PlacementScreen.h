#pragma once

#include "Platform/Base/Geometry.h"

#include <optional>
#include <string>

namespace lyrewave {

/// One connected screen as widget placement sees it.
struct PlacementScreen {
    /// The display's stable identifier: its UUID's text, else its number in decimal.
    std::string id;
    /// The number in decimal, under which legacy positions were saved.
    std::optional<std::string> legacyId;
    Rect frame;
    /// The frame without panels and docks.
    Rect visibleFrame;
    /// True for the first screen of the list.
    bool isMain = false;

    bool operator==(const PlacementScreen&) const = default;
};

} // namespace lyrewave
