#pragma once

#include "Platform/Base/Bytes.h"

#include <QImage>

#include <optional>

/// Artwork for widget pages: any picture that the image formats decode, JPEG, PNG, TIFF and WebP among them,
/// redrawn as a JPEG no larger than `maxPixelSize` on its longer side. Pictures are never enlarged, but
/// always redrawn and encoded anew; transparent parts come out as plain drawing and encoding make them.
/// Nothing when the picture does not decode, is of no size, or would shrink to nothing on a side (a very
/// thin picture, or a `maxPixelSize` below 1). `compressionFactor` goes from 0 (smallest) to 1 (best).
namespace lyrewave::WidgetArtwork {

[[nodiscard]] std::optional<Bytes> jpegData(ByteView from, double maxPixelSize, double compressionFactor);
[[nodiscard]] std::optional<Bytes> jpegData(const QImage& from, double maxPixelSize,
                                            double compressionFactor);

} // namespace lyrewave::WidgetArtwork
