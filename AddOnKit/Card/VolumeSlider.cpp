#include "AddOnKit/Card/VolumeSlider.h"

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

namespace {

class VolumeSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit VolumeSliderAccessible(VolumeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    [[nodiscard]] VolumeSlider* slider() const { return static_cast<VolumeSlider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            //: Accessibility label of the lock-screen card's volume slider.
            return QCoreApplication::translate("PlayerView", "Volume");
        case QAccessible::Value:
            return slider()->valueText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    [[nodiscard]] QVariant currentValue() const override { return slider()->model().volume().get(); }
    void setCurrentValue(const QVariant& value) override {
        slider()->step(value.toInt() - slider()->model().volume().get());
    }
    [[nodiscard]] QVariant maximumValue() const override { return 100; }
    [[nodiscard]] QVariant minimumValue() const override { return 0; }
    [[nodiscard]] QVariant minimumStepSize() const override { return VolumeSlider::accessibilityStep; }

    [[nodiscard]] QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            slider()->step(VolumeSlider::accessibilityStep);
        else if (name == decreaseAction())
            slider()->step(-VolumeSlider::accessibilityStep);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (auto* slider = dynamic_cast<VolumeSlider*>(object))
        return new VolumeSliderAccessible(slider);
    return nullptr;
}

} // namespace

VolumeSlider::VolumeSlider(PlayerModel& model, PlayerActions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(static_cast<int>(PlayerLayout::volumeSliderHeight));
    thickness_ = model_.isDraggingVolume().get() ? 1 : 0;
    volumeChanges_ = model_.volume().observe([this](int) {
        update();
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, model_.volume().get());
            QAccessible::updateAccessibility(&event);
        }
    });
    dragChanges_ = model_.isDraggingVolume().observe([this](bool dragging) {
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
    if (!(fraction > 0))
        fraction = 0;
    else if (fraction > 1)
        fraction = 1;
    if (rightToLeft)
        fraction = 1 - fraction;
    return static_cast<int>(std::round(fraction * 100));
}

void VolumeSlider::step(int delta) {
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
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

void VolumeSlider::dragTo(double x) {
    if (!model_.isDraggingVolume().get())
        model_.setIsDraggingVolume(true);
    isDragging_ = true;
    const int volume = volumeAt(x, width(), layoutDirection() == Qt::RightToLeft);
    if (volume != model_.volume().get()) {
        model_.setShownVolume(volume);
        if (actions_.setVolume)
            actions_.setVolume(volume);
    }
}

void VolumeSlider::endDrag() {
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
    const QPainterPath capsule = continuousRoundedRect(track, height / 2 / 1.528);
    painter.setClipPath(capsule);
    painter.fillRect(track, QColor::fromRgbF(1, 1, 1, 0.25F));
    const double fraction = std::clamp(model_.volume().get(), 0, 100) / 100.0;
    QRectF fill = track;
    fill.setWidth(track.width() * fraction);
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(track.right());
    painter.fillRect(fill, QColor::fromRgbF(1, 1, 1, static_cast<float>(0.80 + 0.15 * thickness_)));
}

} // namespace lyrewave
