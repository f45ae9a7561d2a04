/*
 * Carries colours between QColor and four plain doubles, starting from white so that an early
 * return leaves white.
 */
#include "LyrewaveKit/NowPlaying/WidgetTheme/CodableColor.h"

namespace lyrewave {

CodableColor::CodableColor(const QColor& color) : CodableColor(white) {
    if (!color.isValid())
        return;
    // An extended colour skips toRgb(), whose result holds only 0 to 1.
    const QColor srgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!srgb.isValid())
        return;
    red = srgb.redF();
    green = srgb.greenF();
    blue = srgb.blueF();
    opacity = srgb.alphaF();
}

QColor CodableColor::color() const {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(opacity));
}

} // namespace lyrewave
