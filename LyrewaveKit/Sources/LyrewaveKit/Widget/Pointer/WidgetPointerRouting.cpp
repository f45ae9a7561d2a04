/*
 * Settles the answer by flags first, so the point is tested only when regions exist and no flag
 * has decided.
 */
#include "WidgetPointerRouting.h"

namespace lyrewave::WidgetPointerRouting {

bool passesThrough(bool usesRegions, const std::optional<WidgetHitRegions>& regions, double x, double y,
                   bool pageOwnsPointer, bool externalButtonsHeld) {
    if (!usesRegions || pageOwnsPointer)
        return false;
    return externalButtonsHeld || !regions || !regions->contains(x, y);
}

} // namespace lyrewave::WidgetPointerRouting
