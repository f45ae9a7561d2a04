/*
 * Paints a symbol button whose look is the product of separate animations. The press, replace and
 * bounce tweens each write one number and ask for a repaint; paintEvent then combines these
 * numbers with the presence and the symbol's own opacity. Drawing happens about the origin, which
 * paintEvent moves to the widget's centre, so scaling leaves the symbol centred.
 */
#include "AddOnKit/Card/CardButton.h"

#include "Platform/UI/Curves.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace lyrewave {

namespace {

constexpr double pressInSeconds = 0.08;
constexpr double pressOutSeconds = 0.22;
constexpr double replaceSeconds = 0.28;
constexpr double bounceSeconds = 0.45;

} // namespace

CardButton::CardButton(PressHighlightStyle style, Symbol symbol, QWidget* parent)
    : QAbstractButton(parent), style_(style), look_(symbol) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(static_cast<int>(style.width), static_cast<int>(style.height));
    setCursor(Qt::ArrowCursor);
    const auto animatePress = [this](bool down) {
        // Starts from the present value, so a release part-way through a press does not jump: let
        // go at 0.4, it eases from 0.4 to 0.
        const double from = pressed_;
        const double to = down ? 1 : 0;
        press_.start(down ? pressInSeconds : pressOutSeconds, Curves::easeOut(), [this, from, to](double t) {
            pressed_ = from + (to - from) * t;
            update();
        });
    };
    QObject::connect(this, &QAbstractButton::pressed, this, [animatePress] { animatePress(true); });
    QObject::connect(this, &QAbstractButton::released, this, [animatePress] { animatePress(false); });
}

// Rounds to the nearest whole pixel: a centre at x = 50.3 with a width of 44 puts the left edge at
// 28.
void CardButton::centreAt(QPointF centre) {
    move(static_cast<int>(std::lround(centre.x() - style_.width / 2)),
         static_cast<int>(std::lround(centre.y() - style_.height / 2)));
}

void CardButton::setSymbol(const QString& name, bool animated) {
    // Setting the same name again leaves a replacement that is under way undisturbed.
    if (name == name_)
        return;
    previous_ = std::exchange(name_, name);
    // The first symbol has nothing to replace, so it appears at once even when animation is asked
    // for. Stopping the tween keeps an earlier replacement from overwriting the finished value.
    if (!animated || previous_.isEmpty()) {
        replace_.stop();
        replaced_ = 1;
        update();
        return;
    }
    replace_.start(replaceSeconds, Curves::easeOut(), [this](double t) {
        replaced_ = t;
        update();
    });
}

void CardButton::bounce() {
    // The curve is linear because the sine gives the movement its shape. The scale is 1.11 at t =
    // 0.5 and back at 1 when t reaches 1.
    bounce_.start(bounceSeconds, QEasingCurve(QEasingCurve::Linear), [this](double t) {
        // Up by a fifth and back, settling without a second swing.
        bounced_ = 1 + 0.22 * std::sin(std::numbers::pi * t) * (1 - t);
        update();
    });
}

bool CardButton::isAnimating() const {
    return press_.isRunning() || replace_.isRunning() || bounce_.isRunning();
}

void CardButton::setPresence(double presence) {
    if (std::exchange(presence_, presence) != presence)
        update();
}

void CardButton::drawSymbol(QPainter& painter, const QString& name, double scale, double opacity) const {
    if (name.isEmpty() || opacity <= 0)
        return;
    // Kept in a variable because the string view passed below only points into its bytes.
    const QByteArray utf8 = name.toUtf8();
    const QPixmap image =
        Symbols::pixmap(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                        look_.pointSize, look_.weight, Qt::white, devicePixelRatioF());
    // Measured in logical units: an image 40 pixels wide at a ratio of 2 counts as 20 and is drawn
    // from x = -10.
    const QSizeF size = image.deviceIndependentSize();
    painter.save();
    painter.scale(scale, scale);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), image);
    painter.restore();
}

void PressHighlightStyle::makeBody(QPainter& painter, const Configuration& configuration) const {
    // Half pressed, the scale is 0.95, the opacity 0.875 and the circle's own alpha 0.08. The
    // painter's opacity is multiplied, not set, so the button's presence still counts.
    const double pressed = configuration.pressed;
    painter.save();
    painter.scale(1 - 0.1 * pressed, 1 - 0.1 * pressed);
    painter.setOpacity(painter.opacity() * (1 - 0.25 * pressed));
    if (pressed > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, static_cast<float>(0.16 * pressed)));
        painter.drawEllipse(QPointF(0, 0), circle / 2, circle / 2);
    }
    if (configuration.label)
        configuration.label(painter);
    painter.restore();
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setOpacity(presence_);
    style_.makeBody(painter,
                    {.pressed = pressed_, .label = [this](QPainter& label) {
                         label.setOpacity(label.opacity() * look_.opacity);
                         // The old symbol shrinks and fades while the new one grows in. At 0.25
                         // the old one has scale 0.9 and opacity 0.75, the new one 0.7 and 0.25.
                         if (replaced_ < 1)
                             drawSymbol(label, previous_, bounced_ * (1 - 0.4 * replaced_), 1 - replaced_);
                         drawSymbol(label, name_, bounced_ * (replaced_ < 1 ? 0.6 + 0.4 * replaced_ : 1),
                                    replaced_);
                     }});
}

} // namespace lyrewave
