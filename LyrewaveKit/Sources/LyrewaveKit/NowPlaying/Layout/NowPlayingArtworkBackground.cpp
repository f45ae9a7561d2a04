/*
 * Paints the card's backdrop and keeps the finished picture between paints. The constructor and
 * `setModel` take the artwork from the model, and `paintEvent` calls `render` when the kept
 * picture is missing or differs from the widget in size or pixel ratio. `render` stacks three
 * layers, and their order matters: the sharp picture, its blurred copy faded in towards the
 * bottom, and a darkening gradient over both.
 */
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingArtworkBackground.h"

#include "LyrewaveKit/NowPlaying/Layout/TextStyle.h"
#include "Platform/UI/Blur.h"
#include "Platform/UI/Symbols.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace lyrewave {

namespace {

/// Of the blurred copy, in points.
constexpr double blurRadius = 18;

/// `image` scaled to cover `size` pixels, its middle kept.
[[nodiscard]] QImage filling(const QImage& image, QSize size) {
    // A 300 by 200 picture for 100 by 100 pixels becomes 150 by 100, and the copy below starts 25
    // pixels in, so both sides lose the same amount.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
}

[[nodiscard]] QLinearGradient downwards(const QRectF& rect,
                                        std::initializer_list<std::pair<double, QColor>> stops) {
    // The stops run from 0 at the top edge of `rect` to 1 at its bottom edge.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (const auto& [at, color] : stops)
        gradient.setColorAt(at, color);
    return gradient;
}

[[nodiscard]] QColor black(double opacity) {
    return QColor(0, 0, 0, qRound(opacity * 255));
}

} // namespace

NowPlayingArtworkBackground::NowPlayingArtworkBackground(WidgetRenderModel model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), artwork_(model_.artworkImage()) {}

void NowPlayingArtworkBackground::setModel(WidgetRenderModel model) {
    model_ = std::move(model);
    artwork_ = model_.artworkImage();
    // Without this, a new model at the same size would still be painted with the old artwork.
    rendered_ = {};
    update();
}

QImage NowPlayingArtworkBackground::render(const std::optional<QImage>& artwork, QSizeF size,
                                           double devicePixelRatio) {
    // At least one pixel each way, because an empty size would give a null image that cannot be
    // painted on.
    const QSize pixels(std::max(1, qRound(size.width() * devicePixelRatio)),
                       std::max(1, qRound(size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    const QRectF rect(QPointF(0, 0), size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!artwork || artwork->isNull()) {
        painter.fillRect(rect, Qt::black);
        const QPainterPath note =
            Symbols::path("music.note", pointSize(TextStyle::largeTitle), SymbolWeight::regular);
        painter.translate(rect.center());
        painter.fillPath(note, QColor(255, 255, 255, qRound(0.35 * 255)));
        return image;
    }

    QImage sharp = filling(*artwork, pixels);
    sharp.setDevicePixelRatio(devicePixelRatio);
    painter.drawImage(rect, sharp);

    // The blurred copy shows only in the lower part, most at the bottom edge.
    QImage blurredLayer = blurred(sharp, blurRadius / 2 * devicePixelRatio);
    {
        QPainter mask(&blurredLayer);
        // Keeps the blurred pixels in proportion to the opacity painted over them, so the black of
        // the gradient counts for its alpha alone.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRectF whole(QPointF(0, 0), QSizeF(pixels));
        mask.fillRect(whole,
                      downwards(whole, {{0, black(0)}, {0.5, black(0)}, {0.8, black(0.5)}, {1, black(1)}}));
    }
    painter.drawImage(rect, blurredLayer);
    // Between stops the opacity runs evenly: at 0.64 of the height, halfway from 0.5 to 0.78, it
    // is 0.14.
    painter.fillRect(
        rect, downwards(rect, {{0, black(0)}, {0.5, black(0)}, {0.78, black(0.28)}, {1, black(0.68)}}));
    return image;
}

void NowPlayingArtworkBackground::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    if (rendered_.isNull() || rendered_.deviceIndependentSize() != QSizeF(size()) ||
        rendered_.devicePixelRatio() != ratio)
        rendered_ = render(artwork_, size(), ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), rendered_);
}

} // namespace lyrewave
