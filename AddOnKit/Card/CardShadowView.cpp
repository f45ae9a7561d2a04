/*
 * Paints the card's shadow from a ready-made pixmap. The view keeps its own copy and looks in Qt's
 * shared pixmap cache before it renders a new one, which happens when the size, screen scale or
 * card rectangle has changed.
 */
#include "AddOnKit/Card/CardShadowView.h"

#include "AddOnKit/Layout/PlayerLayout.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Shadow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>

namespace lyrewave {

CardShadowView::CardShadowView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardShadowView::setCardRect(const QRectF& cardRect) {
    cardRect_ = cardRect;
    // Dropped explicitly, because paintEvent compares only size and scale and would not notice a
    // moved card.
    shadow_ = {};
    update();
}

void CardShadowView::paintEvent(QPaintEvent* event) {
    const double ratio = devicePixelRatioF();
    // Made once per size and screen scale: a frame only copies it. Cards of one layout share it while the
    // drawing caches keep it.
    if (shadow_.isNull() || shadow_.devicePixelRatio() != ratio ||
        shadow_.deviceIndependentSize() != QSizeF(size())) {
        // The key names each input that varies between views, so that two layouts never share a
        // wrong shadow.
        const QString key = QStringLiteral("lyrewave.cardShadow %1x%2 %3,%4 %5x%6 @%7")
                                .arg(width())
                                .arg(height())
                                .arg(cardRect_.x())
                                .arg(cardRect_.y())
                                .arg(cardRect_.width())
                                .arg(cardRect_.height())
                                .arg(ratio);
        if (!QPixmapCache::find(key, &shadow_)) {
            shadow_ = outsideShadow(size(), continuousRoundedRect(cardRect_, PlayerLayout::cornerRadius), {},
                                    ratio);
            QPixmapCache::insert(key, shadow_);
        }
    }
    QPainter painter(this);
    const QRect area = event->rect();
    // The source rectangle is in the pixmap's own pixels: at a ratio of 2, an area at (10, 20) is
    // copied from (20, 40).
    painter.drawPixmap(area, shadow_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

} // namespace lyrewave
