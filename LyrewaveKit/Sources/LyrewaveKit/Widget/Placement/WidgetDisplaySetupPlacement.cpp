/*
 * Updates a widget's placement table by value: the caller hands a table over and gets the changed
 * one back. Both ways of changing an entry end in pruned(), which holds the table to its limit.
 * The resizing functions work on a single placement, turning its fractions into points, moving the
 * origin so that the top edge stays, and turning the points back into fractions for the new size.
 */
#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"

#include "LyrewaveKit/Family/DisplayGeometry/DisplayGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lyrewave::WidgetDisplaySetupPlacement {
namespace {

// Null means that the setup has no entry; then each mode but convertingLegacy may write.
bool mayWrite(WidgetPlacementRecordMode mode, const WidgetSetupPlacement* existing) {
    switch (mode) {
    case WidgetPlacementRecordMode::user:
        return true;
    case WidgetPlacementRecordMode::automatic:
        return !existing;
    case WidgetPlacementRecordMode::convertingLegacy:
        return existing && !existing->space;
    case WidgetPlacementRecordMode::keepingInPlace:
        // An entry whose flag is unset does not equal true, so it may be overwritten.
        return !(existing && existing->setByUser == true);
    }
    return false;
}

} // namespace

WidgetPlacementTable record(const WidgetSetupPlacement& placement, const DisplaySetupKey& setup,
                            WidgetPlacementTable in, WidgetPlacementRecordMode mode) {
    if (!std::isfinite(placement.x) || !std::isfinite(placement.y))
        return in;
    const auto found = in.find(setup);
    if (!mayWrite(mode, found == in.end() ? nullptr : &found->second))
        return in;
    WidgetSetupPlacement written = placement;
    // The flag follows the mode, not the value passed in: any mode but user leaves it unset.
    written.setByUser = mode == WidgetPlacementRecordMode::user ? std::optional(true) : std::nullopt;
    in.insert_or_assign(setup, std::move(written));
    return pruned(std::move(in));
}

WidgetPlacementTable markUsed(const DisplaySetupKey& setup, Date at, WidgetPlacementTable in) {
    const auto found = in.find(setup);
    if (found == in.end())
        return in;
    found->second.lastUsedAt = at;
    return pruned(std::move(in));
}

WidgetPlacementTable pruned(WidgetPlacementTable table) {
    if (table.size() <= maximumSetupsPerWidget)
        return table;
    // Sorts iterators rather than entries; they stay valid because the table is not changed while
    // they are in use.
    std::vector<WidgetPlacementTable::const_iterator> entries;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
        entries.push_back(entry);
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        const Date first = a->second.lastActivity();
        const Date second = b->second.lastActivity();
        // Setups are unique keys, so the tie-break leaves no two entries equal and the choice does
        // not depend on the sort.
        return first != second ? first > second : a->first < b->first;
    });
    WidgetPlacementTable kept;
    // The early return above guarantees more entries than this bound.
    for (std::size_t index = 0; index < maximumSetupsPerWidget; ++index)
        kept.insert(*entries[index]);
    return kept;
}

WidgetSetupPlacement resized(const WidgetSetupPlacement& placement, Size from, Size to,
                             const PlacementScreen& on) {
    // A legacy placement without a space differs from screenFrame too, and so takes the
    // visible-frame rule.
    if (placement.space != WidgetPlacementSpace::screenFrame)
        return resized(placement, from, to, on.visibleFrame);
    const Rect& frame = on.frame;
    const double x = overflowPosition(placement.x, from.width, frame.x, frame.width);
    // The origin is the bottom edge, so the height difference goes into y: from y 100, growing
    // from 200 to 300 high gives y 0, and the top stays at 300.
    const double y =
        overflowPosition(placement.y, from.height, frame.y, frame.height) + from.height - to.height;
    WidgetSetupPlacement result = placement;
    result.x = overflowFraction(x, to.width, frame.x, frame.width);
    result.y = overflowFraction(y, to.height, frame.y, frame.height);
    return result;
}

WidgetSetupPlacement resized(const WidgetSetupPlacement& placement, Size from, Size to, Rect in) {
    const Point origin = clampedOrigin(placement.point(), from, in);
    const double top = origin.y + from.height - to.height;
    WidgetSetupPlacement result = placement;
    // The fraction is of the free space, not of the full width: with x 350 in a width of 1000, a
    // window growing from 300 to 500 wide goes from 0.5 to 0.7. The floor of 1 avoids dividing by
    // zero when the window fills the rectangle.
    result.x = std::clamp((origin.x - in.x) / std::max(in.width - to.width, 1.0), 0.0, 1.0);
    result.y = std::clamp((top - in.y) / std::max(in.height - to.height, 1.0), 0.0, 1.0);
    return result;
}

} // namespace lyrewave::WidgetDisplaySetupPlacement
