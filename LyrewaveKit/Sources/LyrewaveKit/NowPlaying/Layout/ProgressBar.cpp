/*
 * Picks the form of the bar from the model's state and draws it. The form is not stored: filled(),
 * height() and paint() each ask form() again, so a live stream gets the label's height and the
 * label's drawing by the same decision. The caller hands in the moment to show, which matters only
 * to the running form.
 */
#include "LyrewaveKit/NowPlaying/Layout/ProgressBar.h"

#include "LyrewaveKit/NowPlaying/Layout/TextStyle.h"
#include "Platform/Base/Overloaded.h"

#include <QFontMetricsF>

#include <algorithm>

namespace lyrewave {

using namespace ProgressForms;

// Both height() and paint() take the font from here, so the line measured is the line drawn.
QFont liveLabelFont() {
    QFont font = textFont(TextStyle::caption2, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

// The order of the tests counts: a live stream gets its label even when the model has a duration
// for it.
ProgressForm ProgressBar::form() const {
    const std::optional<XPCTrack>& track = model_.state().track;
    if (!track)
        return Still{0};
    if (track->isLiveStream)
        return Live{liveLabel_};
    const std::optional<double> duration = model_.duration();
    if (model_.isPlaying() && duration)
        return Running{*model_.timerInterval()};
    return Still{model_.progressFraction().value_or(0)};
}

// A running interval from second 100 to second 300 is a quarter filled at second 150: 50 / 200 =
// 0.25.
std::optional<double> ProgressBar::filled(Date now) const {
    return std::visit(Overloaded{
                          [](const Still& still) -> std::optional<double> { return still.fraction; },
                          [](const Live&) -> std::optional<double> { return std::nullopt; },
                          [now](const Running& running) -> std::optional<double> {
                              const double fraction = (now - running.interval.start) /
                                                      (running.interval.end - running.interval.start);
                              // An interval without length gives 0 / 0, NaN, at its own start. NaN
                              // fails the comparison and so shows an empty bar. A moment before
                              // the start gives 0 as well, one after the end gives 1.
                              return fraction >= 0 ? std::min(fraction, 1.0) : 0.0;
                          },
                      },
                      form());
}

double ProgressBar::height() const {
    if (std::holds_alternative<Live>(form()))
        return QFontMetricsF(liveLabelFont()).height();
    return barHeight;
}

void ProgressBar::paint(QPainter& painter, const QRectF& rect, Date now,
                        Qt::LayoutDirection direction) const {
    const ProgressForm shown = form();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto* live = std::get_if<Live>(&shown)) {
        painter.setFont(liveLabelFont());
        painter.setPen(Qt::white);
        const QString text = QString::fromStdString(live->label);
        const QString fitted = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width());
        painter.setLayoutDirection(direction);
        painter.drawText(
            rect, Qt::AlignVCenter | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft), fitted);
        painter.restore();
        return;
    }
    const double fraction = filled(now).value_or(0);
    // Centred in height, so a taller rectangle does not stretch the bar.
    const QRectF bar(rect.left(), rect.center().y() - barHeight / 2, rect.width(), barHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 64));
    painter.drawRoundedRect(bar, barHeight / 2, barHeight / 2);
    if (fraction > 0) {
        // A bar fills from the leading edge, as the layout direction has it.
        QRectF fill = bar;
        // A bar of 200 points at 0.25 is filled for 50, which right to left end at its right edge.
        fill.setWidth(bar.width() * fraction);
        if (direction == Qt::RightToLeft)
            fill.moveRight(bar.right());
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(fill, barHeight / 2, barHeight / 2);
    }
    painter.restore();
}

} // namespace lyrewave
