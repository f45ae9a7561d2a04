/*
 * Blurs a premultiplied copy, leaving the caller's image as it was.
 */
#include "Platform/UI/Blur.h"

#include "Platform/Pixels/Pixels.h"

namespace lyrewave {

QImage blurred(const QImage& image, double sigma) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Written as a negation so that a NaN sigma also returns the unblurred copy.
    if (!(sigma > 0.5) || result.isNull())
        return result;
    pixels::boxBlur(result.bits(), result.width(), result.height(), std::size_t(result.bytesPerLine()),
                    pixels::boxRadiusFor(sigma));
    return result;
}

} // namespace lyrewave
