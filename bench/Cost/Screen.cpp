#include "Screen.h"

#include <QImage>

#include <algorithm>

namespace lyrewave::bench {

CardPixels::CardPixels(const test::VirtualDisplay& display, QColor background, bool topOnly)
    : display_(display), background_(background.rgb()), topOnly_(topOnly) {}

void CardPixels::placeIn(QRect window) {
    const QSize size(400, 222);
    frame_ = QRect(window.center() - QPoint(size.width(), size.height()) / 2 + QPoint(1, 1), size);
}

bool CardPixels::anyShown() const {
    // The track row: artwork, title and love button.
    const QImage image =
        display_.screenshot(topOnly_ ? QRect(frame_.topLeft(), QSize(frame_.width(), 90)) : frame_);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Colours only: what the server holds in a window's unused fourth byte varies with who drew it.
        if (std::any_of(line, line + image.width(),
                        [this](QRgb pixel) { return (pixel & RGB_MASK) != (background_ & RGB_MASK); }))
            return true;
    }
    return false;
}

bool CardPixels::drawn() const {
    return test::showsCardControls(display_, frame_.topLeft());
}

} // namespace lyrewave::bench
