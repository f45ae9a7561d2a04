/*
 * Places the card downwards from the screen's top: on a screen 1000 high from y 0, a card 200 high
 * gets y 500.
 */
#include "AddOnKit/Presentation/CardPlacement.h"

#include <cmath>

namespace lyrewave {

Rect CardPlacement::windowFrame(Rect screenFrame, Size cardSize, double margin) {
    const double top = screenFrame.maxY() - 0.3 * screenFrame.height;
    const double x = std::round(screenFrame.midX() - 0.5 * cardSize.width);
    const double y = std::round(top - cardSize.height);
    return {x - margin, y - margin, cardSize.width + 2 * margin, cardSize.height + 2 * margin};
}

} // namespace lyrewave
