/*
 * Draws one line of text, either still and elided or scrolling in a loop. A change of text, size
 * or motion setting goes through renderText(), which measures the text and fills line_ or fitted_,
 * and then, where the cycle has to begin again, through restartCycle(). From there scheduleFrame()
 * arms a timer whose timeout repaints and arms the next one, so the loop ends by itself once the
 * line stops scrolling, is frozen or is hidden. isScrolling() reads the width that renderText()
 * stored, so measuring has to come first.
 */
#include "AddOnKit/Card/MarqueeText.h"

#include "AddOnKit/Card/CardAccessibility.h"
#include "Platform/UI/Curves.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace lyrewave {

namespace {

/// The fade of a new text needs no exact pace.
constexpr int fadeFrameInterval = 1000 / 60;

} // namespace

MarqueeText::MarqueeText(const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), font_(font), color_(color) {
    installCardAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One shot at a time, because scheduleFrame() works out each wait anew: up to 2.5 s in the
    // pause, about 16 ms while the text moves.
    frames_.setSingleShot(true);
    frames_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames_, &QTimer::timeout, this, [this] {
        update();
        scheduleFrame();
    });
    fadeFrames_.setInterval(fadeFrameInterval);
    fadeFrames_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fadeFrames_, &QTimer::timeout, this, [this] {
        // Once the time is up the snapshot is dropped first, so that the update below paints the
        // new text alone.
        if (static_cast<double>(fade_.elapsed()) >= fadeSeconds_ * 1000) {
            fadingOut_ = {};
            fadeFrames_.stop();
        }
        update();
    });
}

int MarqueeText::lineHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(font_).height()));
}

void MarqueeText::setText(const QString& text, bool fade, double fadeSeconds) {
    // A fade stands for a new identity, such as a new track, which shows its line afresh even when the
    // text is the same as before.
    if (text == text_ && !fade)
        return;
    if (fade && fadeSeconds > 0 && isVisible() && !size().isEmpty()) {
        const double ratio = devicePixelRatioF();
        QPixmap snapshot(size() * ratio);
        snapshot.setDevicePixelRatio(ratio);
        snapshot.fill(Qt::transparent);
        QPainter painter(&snapshot);
        // Has to run before text_ and the pixmaps change below, since the snapshot must hold the
        // old line.
        paintLine(painter, 1);
        painter.end();
        fadingOut_ = std::move(snapshot);
        fadeSeconds_ = fadeSeconds;
        fade_.start();
        fadeFrames_.start();
    }
    text_ = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    renderText();
    restartCycle();
}

void MarqueeText::setField(const QRectF& field) {
    // Rounded outwards to whole points: a field at x = 100.3, 200 wide, becomes 88.3 to 312.3 with
    // its fades and then 88 to 313, so fieldWidth() reports 201. The height of `field` is not
    // used.
    setGeometry(
        QRectF(field.x() - Marquee::edgeFade, field.y(), field.width() + 2 * Marquee::edgeFade, lineHeight())
            .toAlignedRect());
}

void MarqueeText::setReduceMotion(bool reduceMotion) {
    const bool wasReduced = reducesMotion();
    reduceMotion_ = reduceMotion;
    motionChanged(wasReduced);
}

void MarqueeText::setReduceMotionOverride(std::optional<bool> reduceMotion) {
    const bool wasReduced = reducesMotion();
    reduceMotionOverride_ = reduceMotion;
    motionChanged(wasReduced);
}

void MarqueeText::motionChanged(bool wasReduced) {
    // Compares the setting in force, so a change of the desktop's value under an override does not
    // restart the line.
    if (reducesMotion() == wasReduced)
        return;
    renderText();
    restartCycle();
}

void MarqueeText::setFrozenTime(std::optional<double> seconds) {
    // cycle_ runs on while the line is frozen; clearing the value shows the line where it would
    // have been by then.
    frozenTime_ = seconds;
    scheduleFrame();
    update();
}

bool MarqueeText::isScrolling() const {
    return Marquee::shouldScroll(reducesMotion(), textWidth_, fieldWidth());
}

Qt::LayoutDirection MarqueeText::direction() const {
    const auto own = Marquee::layoutDirection(
        {reinterpret_cast<const char16_t*>(text_.utf16()), static_cast<std::size_t>(text_.size())});
    if (!own)
        return layoutDirection();
    return *own == TextDirection::rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

QPixmap MarqueeText::renderLine(const QString& text, double width, Qt::LayoutDirection direction) const {
    const double ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(std::max(1, static_cast<int>(std::ceil(width * ratio))),
                         std::max(1, static_cast<int>(std::ceil(height() * ratio)))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(color_);
    painter.setLayoutDirection(direction);
    // Plain text on one line: no markup, no mnemonic, no line break.
    painter.drawText(QRectF(0, 0, width, height()), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
    return pixmap;
}

void MarqueeText::renderText() {
    const QFontMetricsF metrics(font_);
    textWidth_ = metrics.horizontalAdvance(text_);
    line_ = {};
    fitted_ = {};
    if (height() <= 0 || text_.isEmpty())
        return;
    if (isScrolling()) {
        line_ = renderLine(text_, std::ceil(textWidth_) + 1, direction());
    } else {
        const double width = std::max(0.0, fieldWidth());
        // Still, it stands at the leading edge of its surroundings, whatever its own direction.
        fitted_ = renderLine(metrics.elidedText(text_, Qt::ElideRight, width), width, layoutDirection());
    }
}

void MarqueeText::restartCycle() {
    cycle_.start();
    wasScrolling_ = isScrolling();
    scheduleFrame();
    update();
}

double MarqueeText::elapsed() const {
    if (frozenTime_)
        return *frozenTime_;
    return cycle_.isValid() ? static_cast<double>(cycle_.elapsed()) / 1000 : 0;
}

void MarqueeText::scheduleFrame() {
    if (!isScrolling() || frozenTime_ || !isVisible()) {
        frames_.stop();
        return;
    }
    // During the pause nothing moves: one wake-up at its end instead of a frame each sixtieth.
    const double now = elapsed();
    // Has to stay the same cycle as in Marquee::offset, or the long sleep would no longer match
    // the pause.
    const double cycle = (textWidth_ + Marquee::gap) / Marquee::speed + Marquee::pause;
    const double phase = std::fmod(now, cycle);
    // At 1 s the frame is due at 2.5 s, a wait of 1500 ms. That also sets the pace for the moving
    // part: with a frame due at 3.000 and the clock at 3.004, the next is due at 3.0167, a wait of
    // 13 ms after rounding up.
    frameDue_ = phase < Marquee::pause ? now + (Marquee::pause - phase) : Marquee::nextFrame(frameDue_, now);
    // A timer never fires early, so a frame never comes before it is due.
    frames_.start(std::max(0, static_cast<int>(std::ceil((frameDue_ - now) * 1000))));
}

void MarqueeText::paintLine(QPainter& painter, double opacity) {
    painter.setOpacity(opacity);
    const bool scrolling = isScrolling();
    if (!scrolling) {
        if (!fitted_.isNull())
            painter.drawPixmap(QPointF(Marquee::edgeFade, 0), fitted_);
        return;
    }
    if (line_.isNull())
        return;
    const double ratio = devicePixelRatioF();
    if (strip_.size() != size() * ratio) {
        strip_ = QPixmap(size() * ratio);
        strip_.setDevicePixelRatio(ratio);
    }
    strip_.fill(Qt::transparent);
    {
        // The ends are faded off screen, because DestinationIn on the widget's own painter would
        // also erase what is already painted there. The inner scope ends this painter before
        // strip_ is drawn.
        QPainter strip(&strip_);
        const double shift = Marquee::offset(elapsed(), textWidth_);
        // The shift approaches this same length before the cycle wraps, so the second copy arrives
        // where the first began and the wrap does not show.
        const double period = textWidth_ + Marquee::gap;
        if (direction() == Qt::RightToLeft) {
            // The first copy ends at the right-hand inset and the row moves right.
            const double end = width() - Marquee::edgeFade + shift;
            strip.drawPixmap(QPointF(end - line_.deviceIndependentSize().width(), 0), line_);
            strip.drawPixmap(QPointF(end - period - line_.deviceIndependentSize().width(), 0), line_);
        } else {
            const double start = Marquee::edgeFade - shift;
            strip.drawPixmap(QPointF(start, 0), line_);
            strip.drawPixmap(QPointF(start + period, 0), line_);
        }
        QLinearGradient ramp(0, 0, width(), 0);
        // A scrolling line has a field wider than 0, so width() is above 24 and this stays below
        // 0.5, which keeps the colour stops in order.
        const double edge = Marquee::edgeFade / width();
        ramp.setColorAt(0, Qt::transparent);
        ramp.setColorAt(edge, Qt::black);
        ramp.setColorAt(1 - edge, Qt::black);
        ramp.setColorAt(1, Qt::transparent);
        strip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        strip.fillRect(rect(), ramp);
    }
    painter.drawPixmap(0, 0, strip_);
}

void MarqueeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    double progress = 1;
    if (!fadingOut_.isNull()) {
        progress = Curves::easeInOut().valueForProgress(
            std::min(1.0, static_cast<double>(fade_.elapsed()) / (fadeSeconds_ * 1000)));
        painter.setOpacity(1 - progress);
        painter.drawPixmap(0, 0, fadingOut_);
    }
    paintLine(painter, progress);
}

void MarqueeText::showEvent(QShowEvent*) {
    renderText();
    restartCycle();
}

void MarqueeText::hideEvent(QHideEvent*) {
    // A hidden line stands still.
    frames_.stop();
    fadeFrames_.stop();
    // With fadeFrames_ stopped, its timeout can no longer drop the snapshot.
    fadingOut_ = {};
}

void MarqueeText::resizeEvent(QResizeEvent*) {
    renderText();
    // Only crossing the limit between fitting and scrolling restarts the cycle. A line that keeps
    // scrolling while its field is resized step by step would otherwise jump back to its start at
    // each step.
    if (isScrolling() != wasScrolling_)
        restartCycle();
    else if (!frames_.isActive())
        scheduleFrame();
}

void MarqueeText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        renderText();
    QWidget::changeEvent(event);
}

} // namespace lyrewave
