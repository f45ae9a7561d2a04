#pragma once

#include "Platform/Base/Bytes.h"

#include <QImage>

#include <memory>
#include <optional>

namespace lyrewave {

/// An encoded picture (PNG, JPEG and the other formats that Qt reads), decoded once and shared. Copies
/// are the same picture: two are equal only when one was copied from the other.
class DecodedImage {
public:
    /// Pictures are shown small, filling a square of this many points.
    static constexpr int shownPoints = 64;
    /// The most pixels a point that a screen is taken to have.
    static constexpr double mostPixelsPerPoint = 4;
    /// A picture that claims more pixels than this is not decoded at all: decoding it would hold up the
    /// caller for seconds.
    static constexpr qint64 refusedPixels = 8192LL * 8192;

    /// The shorter side, in pixels, that fills the square on a screen of `pixelsPerPoint` pixels a point
    /// (1 to `mostPixelsPerPoint`). A larger picture is decoded with its shorter side at this many pixels,
    /// unless its longer side would then exceed four times as many: a panorama keeps its shape and is
    /// made smaller.
    [[nodiscard]] static int shortestSideFor(double pixelsPerPoint);

    /// Nothing when the bytes hold no picture that can be read.
    [[nodiscard]] static std::optional<DecodedImage> decode(ByteView bytes,
                                                            double pixelsPerPoint = mostPixelsPerPoint);

    [[nodiscard]] const QImage& image() const { return *image_; }

    bool operator==(const DecodedImage& other) const { return image_ == other.image_; }

private:
    explicit DecodedImage(QImage image) : image_(std::make_shared<const QImage>(std::move(image))) {}

    std::shared_ptr<const QImage> image_;
};

} // namespace lyrewave
