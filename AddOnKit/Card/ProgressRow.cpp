/*
 * Keeps the drawn times and bar in step with a clock that runs without telling anyone. Model
 * changes, the show event, a frozen date and the timer all end in refresh(), which queues a
 * repaint, tells assistive technology and lets schedule() arm the next tick. The ticks thus form a
 * chain that ends when runs() fails or the track reaches its end. Painting and planning ask the
 * model for the position anew, so a late tick adds no drift.
 */
#include "AddOnKit/Card/ProgressRow.h"

#include "AddOnKit/Card/CardAccessibility.h"
#include "AddOnKit/Layout/PlayerLayout.h"
#include "AddOnKit/Layout/TimeFormatting.h"
#include "Platform/UI/ContinuousCorners.h"
#include "Platform/UI/Fonts.h"

#include <QAccessible>
#include <QPainter>

#include <cmath>

namespace lyrewave {

namespace {

constexpr double shortestTick = 0.1;

[[nodiscard]] QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

/// How long until the whole seconds of `value`, counting up (or down) at one per second, change.
[[nodiscard]] double untilNextSecond(double value, bool countsDown) {
    // NaN and infinity have no fraction to wait for, and from 1e15 on a double holds steps of an
    // eighth of a second at best, so a plain second stands in.
    if (!std::isfinite(value) || value > 1e15)
        return 1;
    const double fraction = value - std::floor(value);
    // At 12.3 it is 0.3 s down to 12 and 0.7 s up to 13. A whole 12 gives 1 both ways, never 0.
    if (countsDown)
        return fraction > 0 ? fraction : 1;
    return 1 - fraction;
}

} // namespace

ProgressRow::ProgressRow(const PlayerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    installCardAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tick_.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, up to 50 ms on a one-second wait.
    tick_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick_, &QTimer::timeout, this, [this] { refresh(); });
    // A seek while paused moves only the anchor: it redraws the row as much as a change of state does.
    const auto changed = [this](const auto&) { refresh(); };
    changes_.push_back(model_.isPlaying().observe(changed));
    changes_.push_back(model_.isVisible().observe(changed));
    changes_.push_back(model_.duration().observe(changed));
    changes_.push_back(model_.anchor().observe(changed));
}

void ProgressRow::setFrozenDate(std::optional<Date> date) {
    frozenDate_ = date;
    refresh();
}

Date ProgressRow::date() const {
    return frozenDate_.value_or(Date::now());
}

bool ProgressRow::runs() const {
    return !frozenDate_ && model_.isPlaying().get() && model_.isVisible().get() && isVisible();
}

// Makes the same formatting calls as paintEvent(); change both together, or the texts given here
// differ from those drawn.
std::pair<QString, QString> ProgressRow::texts() const {
    const double elapsed = model_.position(date());
    return {qt(TimeFormatting::format(elapsed)),
            qt(TimeFormatting::remaining(model_.duration().get(), elapsed))};
}

void ProgressRow::refresh() {
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    schedule();
}

void ProgressRow::schedule() {
    if (!runs()) {
        tick_.stop();
        return;
    }
    const double elapsed = model_.position(Date::now());
    const auto& duration = model_.duration().get();
    // The chain of ticks ends here; a seek or a new duration starts it again through the
    // observers.
    if (duration && elapsed >= *duration) {
        tick_.stop();
        return;
    }
    const double wait = frameInterval(elapsed, duration, barRect().width() * devicePixelRatioF());
    // A little late rather than early, so that the second has surely changed when it draws.
    tick_.start(static_cast<int>(std::ceil(wait * 1000)) + 2);
}

// Takes the soonest of three changes. At 10.4 s of 200.7 s on 300 pixels, the elapsed second
// changes in 0.6 s, the remaining one in 0.3 s and the fill grows a pixel in about 0.67 s, so the
// result is 0.3. A 30 s track on 600 pixels would ask for 0.05 and gets 0.1.
double ProgressRow::frameInterval(double elapsed, std::optional<double> duration, double barPixels) {
    double wait = untilNextSecond(elapsed, false);
    if (duration) {
        wait = std::min(wait, untilNextSecond(*duration - elapsed, true));
        // A row too narrow for its labels has a bar of zero or negative width, which must not
        // become a divisor.
        if (barPixels >= 1)
            wait = std::min(wait, *duration / barPixels);
    }
    return std::max(wait, shortestTick);
}

QRectF ProgressRow::barRect() const {
    const double inset = PlayerLayout::timeLabelWidth + PlayerLayout::progressRowSpacing;
    return {inset, (height() - PlayerLayout::progressHeight) / 2, width() - 2 * inset,
            PlayerLayout::progressHeight};
}

void ProgressRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double elapsed = model_.position(date());
    const auto& duration = model_.duration().get();
    // Without a duration, or with one of 0, the bar stays empty; 210 s of 200 s is held at 1.
    const double fraction = duration && *duration > 0 ? std::min(1.0, elapsed / *duration) : 0;

    const double labelWidth = PlayerLayout::timeLabelWidth;
    const QColor textColor = QColor::fromRgbF(1, 1, 1, 0.55F);
    const auto drawTime = [&](const QString& text, const QRectF& frame, Qt::Alignment alignment) {
        QFont font = Fonts::interface(PlayerLayout::smallFontSize, QFont::Medium);
        // Shrinks down to 80 % before it would be cut.
        if (const double width = Fonts::tabularWidth(text, font); width > frame.width())
            font.setPixelSize(
                std::max(1, static_cast<int>(std::floor(PlayerLayout::smallFontSize *
                                                        std::max(0.8, frame.width() / width)))));
        painter.setPen(textColor);
        painter.save();
        painter.setClipRect(frame);
        // Still too wide, it is cut at its end, never losing the digits that lead.
        Fonts::drawTabular(painter, frame, alignment, Fonts::elidedTabular(text, font, frame.width()), font);
        painter.restore();
    };
    drawTime(qt(TimeFormatting::format(elapsed)), QRectF(0, 0, labelWidth, height()), Qt::AlignRight);
    drawTime(qt(TimeFormatting::remaining(duration, elapsed)),
             QRectF(width() - labelWidth, 0, labelWidth, height()), Qt::AlignLeft);

    const QRectF bar = barRect();
    // The clip rounds the outer ends of both rectangles, while the fill's moving edge stays
    // straight.
    painter.setClipPath(continuousRoundedRect(bar, bar.height() / 2));
    painter.fillRect(bar, QColor::fromRgbF(1, 1, 1, 0.25F));
    QRectF fill = bar;
    fill.setWidth(bar.width() * fraction);
    painter.fillRect(fill, QColor::fromRgbF(1, 1, 1, 0.80F));
}

void ProgressRow::showEvent(QShowEvent*) {
    // Changes that came while hidden started no timer, so it is planned here; Qt has marked the
    // widget visible before this event, so runs() can hold.
    refresh();
}

void ProgressRow::hideEvent(QHideEvent*) {
    tick_.stop();
}

} // namespace lyrewave
