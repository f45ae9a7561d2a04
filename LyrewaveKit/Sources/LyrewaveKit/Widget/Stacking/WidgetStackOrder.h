#pragma once

#include "LyrewaveKit/Widget/Stacking/WidgetWindowOrdering.h"

#include <set>
#include <string>
#include <vector>

/// The saved front-to-back order of widget windows: their ids, frontmost first. Of an id listed twice only
/// its first place counts.
namespace lyrewave::WidgetStackOrder {

using Order = std::vector<std::string>;
using WidgetWindowOrdering::Placement;
using WidgetWindowOrdering::Window;

/// The id in front, nowhere else.
[[nodiscard]] Order movingToFront(const std::string& id, Order in);
/// In front when it is not listed yet; otherwise as it was.
[[nodiscard]] Order inserting(const std::string& id, Order into);
[[nodiscard]] Order removing(const std::string& id, Order from);
/// Without the ids outside the set.
[[nodiscard]] Order keeping(const std::set<std::string>& ids, Order in);

/// Frontmost first: windows that the order does not know, by id, in front of the known ones in their order.
[[nodiscard]] std::vector<Window> ordered(std::vector<Window> windows, const Order& by);

/// Orders the windows of `moving` among the `visible` ones that stay, as the saved order has them.
[[nodiscard]] std::vector<Placement> placements(const std::set<std::string>& moving,
                                                const std::vector<Window>& visible,
                                                const std::vector<Window>& windows, const Order& stackOrder);

/// Each level's frontmost window stays; the others of the level are chained behind it in the saved order.
[[nodiscard]] std::vector<Placement> restack(const std::vector<Window>& windows, const Order& stackOrder);

} // namespace lyrewave::WidgetStackOrder
