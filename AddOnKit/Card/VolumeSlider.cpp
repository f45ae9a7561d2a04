/*
 * Turns pointer positions and accessibility steps into volumes from 0 to 100 and paints what the
 * model holds. Input writes to the model first and then calls the action; the observers set up in
 * the constructor do the repainting. dragTo() opens a drag on the press, and release, hiding and
 * destruction all close it through endDrag(). The model's drag flag drives the thickness, while
 * isDragging_ records that this slider has a drag to end.
 */
#include "AddOnKit/Card/VolumeSlider.h"

#include "AddOnKit/Card/CardAccessibility.h"
#include "AddOnKit/Layout/PlayerLayout.h"
#include "Platform/UI/ContinuousCorners.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <unicode/numfmt.h>

#include <cmath>
#include <memory>

namespace lyrewave {

VolumeSlider::VolumeSlider(PlayerModel& model, PlayerActions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    installCardAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(static_cast<int>(PlayerLayout::volumeSliderHeight));
    // A slider made in mid-drag starts out thick; the spring answers only later changes.
    thickness_ = model_.isDraggingVolume().get() ? 1 : 0;
    volumeChanges_ = model_.volume().observe([this](int) {
        update();
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, model_.volume().get());
            QAccessible::updateAccessibility(&event);
        }
    });
    dragChanges_ = model_.isDraggingVolume().observe([this](bool dragging) {
        // Starting from the thickness now shown avoids a jump when a drag ends while the capsule
        // still grows: from 0.6 towards 0, t = 0.5 gives 0.3.
        const double from = thickness_;
        const double to = dragging ? 1 : 0;
        spring_.start(0, Spring::fromResponse(PlayerLayout::volumeSpringResponse, 1),
                      [this, from, to](double t) {
                          thickness_ = from + (to - from) * t;
                          update();
                      });
    });
}

VolumeSlider::~VolumeSlider() {
    // A window that closes in mid-drag ends the drag as a release would.
    endDrag();
}

int VolumeSlider::volumeAt(double x, double width, bool rightToLeft) {
    double fraction = width > 1 ? x / width : x;
    // Written as a negation so that NaN becomes 0 too, as casting it to int would be undefined.
    // With x = 30 on a width of 120 the result is 25, or 75 right to left.
    if (!(fraction > 0))
        fraction = 0;
    else if (fraction > 1)
        fraction = 1;
    if (rightToLeft)
        fraction = 1 - fraction;
    return static_cast<int>(std::round(fraction * 100));
}

void VolumeSlider::step(int delta) {
    // From 98, a step of 5 stops at 100. Unlike a drag, a step calls the action even when the
    // volume stays the same.
    const int volume = std::clamp(model_.volume().get() + delta, 0, 100);
    model_.setVolume(volume);
    if (actions_.setVolume)
        actions_.setVolume(volume);
}

QString VolumeSlider::valueText() const {
    const int volume = model_.volume().get();
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale().name().toUtf8();
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(icu::Locale(name.constData()), status));
    if (U_FAILURE(status) || !format)
        return QString::number(volume) + u'%';
    icu::UnicodeString text;
    format->format(volume / 100.0, text);
    // Both sides hold UTF-16, so the units are copied as they are; the length is passed because
    // ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

void VolumeSlider::dragTo(double x) {
    if (!model_.isDraggingVolume().get())
        model_.setIsDraggingVolume(true);
    isDragging_ = true;
    const int volume = volumeAt(x, width(), layoutDirection() == Qt::RightToLeft);
    // Neighbouring positions can round to the same volume, which is sent once. A press on the
    // current volume opens a drag without sending any.
    if (volume != model_.volume().get()) {
        model_.setShownVolume(volume);
        if (actions_.setVolume)
            actions_.setVolume(volume);
    }
}

void VolumeSlider::endDrag() {
    // Clearing the flag before the calls lets a release, a later hide and the destructor all come
    // here, yet end the drag once.
    if (!std::exchange(isDragging_, false))
        return;
    model_.endVolumeDrag();
    if (actions_.endVolume)
        actions_.endVolume();
}

void VolumeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragTo(event->position().x());
}

void VolumeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (isDragging_)
        dragTo(event->position().x());
}

void VolumeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void VolumeSlider::hideEvent(QHideEvent*) {
    endDrag();
}

void VolumeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double height =
        PlayerLayout::volumeTrackHeight +
        (PlayerLayout::volumeTrackActiveHeight - PlayerLayout::volumeTrackHeight) * thickness_;
    const QRectF track(0, (this->height() - height) / 2, width(), height);
    const QPainterPath capsule = continuousRoundedRect(track, height / 2);
    painter.setClipPath(capsule);
    painter.fillRect(track, QColor::fromRgbF(1, 1, 1, 0.25F));
    const double fraction = std::clamp(model_.volume().get(), 0, 100) / 100.0;
    QRectF fill = track;
    fill.setWidth(track.width() * fraction);
    // Right to left, the fill keeps its width and moves to the other end: at 30 it covers the
    // right 30 %.
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(track.right());
    painter.fillRect(fill, QColor::fromRgbF(1, 1, 1, static_cast<float>(0.80 + 0.15 * thickness_)));
}

} // namespace lyrewave
