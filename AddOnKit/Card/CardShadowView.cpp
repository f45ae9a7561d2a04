#include "AddOnKit/Card/CardShadowView.h"

#include "AddOnKit/Layout/PlayerLayout.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Shadow.h"

#include <QPaintEvent>
#include <QPainter>

namespace lyrewave {

CardShadowView::CardShadowView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardShadowView::setCardRect(const QRectF& cardRect) {
    cardRect_ = cardRect;
    shadow_ = {};
    update();
}

void CardShadowView::paintEvent(QPaintEvent* event) {
    const double ratio = devicePixelRatioF();
    // Made once per size and screen scale: a frame only copies it.
    if (shadow_.isNull() || shadow_.devicePixelRatio() != ratio ||
        shadow_.deviceIndependentSize() != QSizeF(size()))
        shadow_ =
            outsideShadow(size(), continuousRoundedRect(cardRect_, PlayerLayout::cornerRadius), {}, ratio);
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawPixmap(area, shadow_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

} // namespace lyrewave
