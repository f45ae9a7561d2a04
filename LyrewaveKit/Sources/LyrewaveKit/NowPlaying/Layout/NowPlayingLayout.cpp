/*
 * Lays out and paints the card's texts and bar, and places the buttons that the caller's factory
 * makes. `arrange` is the one source of geometry: painting, `contentRect` and `placeButtons` each
 * call it anew, so no rects are stored that could go stale. A new model or setting goes through
 * `rebuild`, which makes the buttons again, while a resize or a change of direction just moves
 * them. While a track runs, a single-shot timer repaints the card about once a second and then
 * arms itself again.
 */
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingLayout.h"

#include "LyrewaveKit/NowPlaying/Layout/NowPlayingControlGlyph.h"
#include "LyrewaveKit/NowPlaying/Layout/ProgressBar.h"
#include "Platform/UI/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace lyrewave {

namespace {

constexpr double clusterSpacing = 22;
// The gap kept between the header's texts and the love control.
constexpr double headerSpacerMinimum = 8;

[[nodiscard]] QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

/// Up to `maxLines` lines of `width`, broken between words where it can be, the last one cut short with an
/// ellipsis when the text goes on.
[[nodiscard]] QStringList fitLines(const QString& text, const QFont& font, double width, int maxLines) {
    const QFontMetricsF metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line has no text range until its width is set, so this comes before its start and
        // length are read.
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text rather than its wrapped part;
        // otherwise it would always fit and never get an ellipsis. With a limit of 1 this is
        // already the first line.
        if (lines.size() == maxLines - 1) {
            lines.push_back(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // At least one entry comes back, so an empty text still takes up a line's height.
    if (lines.isEmpty())
        lines.push_back(QString());
    return lines;
}

[[nodiscard]] QColor white(double opacity) {
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

[[nodiscard]] double glyphSize(const PlayerControl& control) {
    if (std::holds_alternative<PlayerControls::PlayPause>(control))
        return NowPlayingLayout::playPauseSize;
    if (isToggle(control))
        return NowPlayingLayout::toggleSize;
    return NowPlayingLayout::transportSize;
}

} // namespace

// The outcome of one `arrange`, in the widget's coordinates, already moved to the bottom and
// mirrored.
struct NowPlayingLayout::Placed {
    struct Line {
        QString text;
        QFont font;
        QColor color;
        QRectF rect;
        /// Counting digits keep their width, and the text runs left to right.
        bool tabular = false;
        // Read for tabular lines; the others follow the widget's layout direction when painted.
        Qt::Alignment alignment = Qt::AlignLeading;
    };

    std::vector<Line> lines;
    std::optional<QRectF> bar;
    // In the order love, shuffle, transport, repeat, which `placeButtons` depends on.
    std::vector<std::pair<PlayerControl, QRectF>> controls;
    QRectF content;
};

NowPlayingLayout::NowPlayingLayout(WidgetRenderModel model, WidgetDisplayConfig config, NowPlayingSize size,
                                   NowPlayingLabels labels, ControlButton controlButton, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      config_(config),
      size_(size),
      labels_(std::move(labels)),
      controlButton_(std::move(controlButton)) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.35 * 255)));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    setGraphicsEffect(shadow);
    // Single-shot because the wait differs each time: the handler works out the next one after
    // asking for a repaint.
    tick_.setSingleShot(true);
    QObject::connect(&tick_, &QTimer::timeout, this, [this] {
        update();
        scheduleTick();
    });
    rebuild();
}

void NowPlayingLayout::setModel(WidgetRenderModel model) {
    model_ = std::move(model);
    rebuild();
}

void NowPlayingLayout::setConfig(WidgetDisplayConfig config) {
    config_ = config;
    rebuild();
}

// The date affects just the time texts and the bar, so the buttons can stay. A set date stops the
// timer, and an empty one starts it again if a track is running.
void NowPlayingLayout::setFrozenDate(std::optional<Date> date) {
    frozenDate_ = date;
    update();
    scheduleTick();
}

Date NowPlayingLayout::now() const {
    return frozenDate_.value_or(Date::now());
}

NowPlayingContent NowPlayingLayout::content() const {
    return NowPlayingContent::of(model_, config_, size_, labels_, now());
}

void NowPlayingLayout::rebuild() {
    // The old buttons are destroyed at once, so a pointer to one must not be kept across a new
    // model or setting.
    for (QWidget* button : buttons_)
        delete button;
    buttons_.clear();
    buttonControls_.clear();
    const NowPlayingContent shown = content();
    std::vector<PlayerControl> controls;
    // The controls are gathered in the order in which `arrange` places them. `placeButtons` goes
    // through both lists forwards, once, and would leave buttons unplaced if the orders differed.
    if (shown.love)
        controls.push_back(*shown.love);
    if (shown.shuffle)
        controls.push_back(*shown.shuffle);
    controls.insert(controls.end(), shown.transport.begin(), shown.transport.end());
    if (shown.repeat)
        controls.push_back(*shown.repeat);
    for (const PlayerControl& control : controls) {
        // Without a factory, or when it returns null, the control gets no button, yet `arrange`
        // still keeps its space free.
        QWidget* button = controlButton_ ? controlButton_(control, glyphSize(control)) : nullptr;
        if (!button)
            continue;
        button->setParent(this);
        // `setParent` hides a widget, and a child added to a visible parent does not appear by
        // itself.
        button->show();
        buttons_.push_back(button);
        // Kept in step with `buttons_`: the same index means the same control.
        buttonControls_.push_back(control);
    }
    placeButtons();
    update();
    scheduleTick();
}

void NowPlayingLayout::scheduleTick() {
    // In all other cases the texts do not change with time, so the timer rests.
    const bool runs = !frozenDate_ && model_.isPlaying() && model_.duration() && !model_.isLiveStream();
    if (!runs) {
        tick_.stop();
        return;
    }
    // On the next whole second of the track, when its texts change.
    const double elapsed = now() - model_.timerInterval()->start;
    // At 12.25 s the wait is 0.75 s, or 750 ms. Because `floor` rounds down below zero too, -0.25
    // s gives 0.25.
    const double untilNext = std::isfinite(elapsed) ? 1 - (elapsed - std::floor(elapsed)) : 1;
    // Rounded up so as not to fire before the second has turned, and at least 50 ms so that a
    // moment just short of it does not bring a burst of repaints.
    tick_.start(static_cast<int>(std::ceil(std::clamp(untilNext, 0.05, 1.0) * 1000)));
}

NowPlayingLayout::Placed NowPlayingLayout::arrange() const {
    const NowPlayingContent shown = content();
    const double width = this->width();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    Placed placed;

    // Laid out left to right from the top at 0, then moved down to the bottom and mirrored.
    double y = 0;
    // Appends the lines from `top` down and returns their height, which callers add up to find
    // where the next part goes.
    const auto addText = [&](const NowPlayingText& text, double textWidth, double top) {
        const QFont font = textFont(text.style, text.semibold);
        const double lineHeight = QFontMetricsF(font).height();
        const QStringList lines = fitLines(qt(text.text), font, textWidth, text.maxLines);
        for (qsizetype index = 0; index < lines.size(); ++index)
            placed.lines.push_back(
                {lines[index], font, white(text.opacity),
                 QRectF(0, top + static_cast<double>(index) * lineHeight, textWidth, lineHeight)});
        return static_cast<double>(lines.size()) * lineHeight;
    };
    const auto textStack = [&](double textWidth, double spacing) {
        double height = addText(shown.title, textWidth, y);
        // Spacing is added just for lines that exist. With a title 20 high, a spacing of 2 and an
        // artist line of 16, the artist starts at 22 and the stack is 38 high.
        for (const std::optional<NowPlayingText>& line : {shown.artist, shown.album})
            if (line)
                height += spacing + addText(*line, textWidth, y + height + spacing);
        return height;
    };

    if (size_ == NowPlayingSize::small) {
        y += textStack(width, 0);
    } else if (size_ == NowPlayingSize::medium) {
        y += textStack(width, 1);
    } else {
        const double loveSide = shown.love ? 2 * toggleSize : 0;
        // The texts give way to the love control: at a width of 300 they get 292 less twice
        // `toggleSize`.
        const double textWidth = shown.love ? width - headerSpacerMinimum - loveSide : width;
        // The header is as high as the taller of the two, so a short title cannot let the bar run
        // into the love control.
        const double height = std::max(textStack(textWidth, 2), loveSide);
        if (shown.love)
            placed.controls.emplace_back(*shown.love, QRectF(width - loveSide, y, loveSide, loveSide));
        y += height;
    }

    const double sectionSpacing = size_ == NowPlayingSize::large ? 10 : 6;
    if (size_ != NowPlayingSize::small && shown.showsBar) {
        // Made here for its height; `paintEvent` builds another from the same model and label, so
        // the two agree.
        const ProgressBar bar(model_, labels_.live);
        y += sectionSpacing;
        placed.bar = QRectF(0, y, width, bar.height());
        y += bar.height();
        if (shown.timeRow) {
            const QFont font = Fonts::interface(pointSize(TextStyle::caption2), QFont::Normal);
            const double height = QFontMetricsF(font).height();
            y += 3;
            // Both texts get the same full-width rect and are pushed to opposite edges. Being
            // tabular, they are passed over by the mirroring below, and elapsed stays on the left
            // in either direction.
            if (shown.timeRow->elapsed)
                placed.lines.push_back({qt(*shown.timeRow->elapsed), font, white(0.8),
                                        QRectF(0, y, width, height), true, Qt::AlignLeft});
            if (shown.timeRow->remaining)
                placed.lines.push_back({qt(*shown.timeRow->remaining), font, white(0.8),
                                        QRectF(0, y, width, height), true, Qt::AlignRight});
            y += height;
        }
    }

    if (size_ != NowPlayingSize::small && !shown.transport.empty()) {
        y += sectionSpacing;
        const double rowHeight = 2 * playPauseSize;
        // One gap fewer than there are controls: 44 for three, 0 for one. The test for an empty
        // transport above keeps the unsigned subtraction from wrapping round.
        double clusterWidth = clusterSpacing * static_cast<double>(shown.transport.size() - 1);
        for (const PlayerControl& control : shown.transport)
            clusterWidth += 2 * glyphSize(control);
        double x = (width - clusterWidth) / 2;
        // The toggles sit at the row's ends, and the row's leading end follows the layout direction.
        if (shown.shuffle) {
            const double side = 2 * toggleSize;
            // Mirrored here already, which is why the final pass moves the love control and no
            // other.
            const double left = rightToLeft ? width - side : 0;
            placed.controls.emplace_back(*shown.shuffle,
                                         QRectF(left, y + (rowHeight - side) / 2, side, side));
        }
        for (const PlayerControl& control : shown.transport) {
            // Squares differ in size, so each is centred on the row's height, which is that of the
            // play button.
            const double side = 2 * glyphSize(control);
            // The cluster is centred, so it stays where it is in either direction, and in its own order.
            placed.controls.emplace_back(control, QRectF(x, y + (rowHeight - side) / 2, side, side));
            x += side + clusterSpacing;
        }
        if (shown.repeat) {
            const double side = 2 * toggleSize;
            const double left = rightToLeft ? 0 : width - side;
            placed.controls.emplace_back(*shown.repeat, QRectF(left, y + (rowHeight - side) / 2, side, side));
        }
        y += rowHeight;
    }

    // Bottom-aligned; what was laid out at the leading edge moves to the right in a right-to-left layout.
    const double shift = height() - y;
    for (Placed::Line& line : placed.lines)
        line.rect.translate(0, shift);
    if (placed.bar)
        placed.bar->translate(0, shift);
    for (auto& [control, frame] : placed.controls) {
        frame.translate(0, shift);
        if (rightToLeft && std::holds_alternative<PlayerControls::Love>(control))
            frame.moveLeft(0);
    }
    if (rightToLeft)
        for (Placed::Line& line : placed.lines)
            if (!line.tabular)
                line.rect.moveRight(width);
    placed.content = QRectF(0, shift, width, y);
    return placed;
}

QRectF NowPlayingLayout::contentRect() const {
    return arrange().content;
}

void NowPlayingLayout::placeButtons() {
    const Placed placed = arrange();
    std::size_t next = 0;
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        // Passes over controls that got no button: if the factory declined the first of three, the
        // first button is matched with the second control.
        while (next < placed.controls.size() && !(placed.controls[next].first == buttonControls_[index]))
            ++next;
        if (next == placed.controls.size())
            break;
        QWidget* button = buttons_[index];
        const QPointF centre = placed.controls[next].second.center();
        const QSize size = button->size();
        // A button keeps its own size and is centred on its place, even when larger or smaller
        // than the square.
        button->setGeometry(QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0,
                                   size.width(), size.height())
                                .toRect());
        // Moves past the match, so that no place is given to two buttons.
        ++next;
    }
}

void NowPlayingLayout::paintEvent(QPaintEvent*) {
    // Worked out again for each paint, so the time texts are those of this moment. The controls
    // are not drawn here: their buttons paint themselves.
    const Placed placed = arrange();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setLayoutDirection(layoutDirection());
    for (const Placed::Line& line : placed.lines) {
        painter.setPen(line.color);
        if (line.tabular) {
            Fonts::drawTabular(painter, line.rect, line.alignment, line.text, line.font);
            continue;
        }
        painter.setFont(line.font);
        QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter));
        option.setTextDirection(layoutDirection());
        // `fitLines` has already broken and shortened the text; a second wrap could push words out
        // of a rect one line high.
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(line.rect, line.text, option);
    }
    if (placed.bar)
        ProgressBar(model_, labels_.live).paint(painter, *placed.bar, now(), layoutDirection());
}

void NowPlayingLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bottom alignment and the right edge depend on the size, so the buttons must follow; Qt
    // repaints a resized widget itself.
    placeButtons();
}

void NowPlayingLayout::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The toggles and the love control change sides, so the buttons have to move along with the
    // painted texts.
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeButtons();
        update();
    }
}

} // namespace lyrewave
