/*
 * Draws a three-quarter arc whose start angle follows an endlessly looping animation. Each new
 * value asks for a repaint, and the show and hide events start and stop the animation, so a hidden
 * spinner causes no repaints.
 */
#include "AddOnInstaller/Views/Spinner.h"

#include <QPainter>

namespace lyrewave {

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    turn_.setStartValue(0.0);
    turn_.setEndValue(360.0);
    turn_.setDuration(900);
    turn_.setLoopCount(-1);
    QObject::connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(0.6F);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Inset by 2 so that the 2-wide stroke with its round ends stays inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Negated when drawn, so that the arc turns clockwise: 90 degrees becomes -1440 sixteenths.
    const double angle = turn_.currentValue().toDouble();
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(circle, static_cast<int>(-angle * 16), 270 * 16);
}

void Spinner::showEvent(QShowEvent*) {
    turn_.start();
}

void Spinner::hideEvent(QHideEvent*) {
    turn_.stop();
}

} // namespace lyrewave
