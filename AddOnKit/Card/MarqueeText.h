#pragma once

#include "AddOnKit/Card/Marquee.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace lyrewave {

/// One line of text in the field that it is given: drawn once, cut with an ellipsis, when it fits;
/// otherwise, after a pause, scrolling round with a second copy and faded out at the field's ends.
///
/// The widget reaches `Marquee::edgeFade` beyond its field on both sides, where the fades lie; place it
/// accordingly (see `setField`). It draws frames only while the text moves and it is shown: a static,
/// paused or hidden line costs nothing. The text is rendered once into a pixmap; a frame only moves it.
/// The text is plain: markup shows as it is written.
class MarqueeText : public QWidget {
public:
    MarqueeText(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    /// Restarts the cycle when the text really changes. With `fade`, the old text fades out as the new one
    /// fades in, over `fadeSeconds`, and the cycle restarts even for the same text: the line is a new one.
    void setText(const QString& text, bool fade = false, double fadeSeconds = 0);
    [[nodiscard]] const QString& text() const { return text_; }

    /// Places the field: the widget takes it, grown by the edge fade on both sides.
    void setField(const QRectF& field);
    [[nodiscard]] double fieldWidth() const { return width() - 2 * Marquee::edgeFade; }
    [[nodiscard]] double textWidth() const { return textWidth_; }

    /// The desktop's setting.
    void setReduceMotion(bool reduceMotion);
    /// When present, stands in for the desktop's setting.
    void setReduceMotionOverride(std::optional<bool> reduceMotion);
    /// Shows the line as it stands at this point of its cycle, and stands still.
    void setFrozenTime(std::optional<double> seconds);

    [[nodiscard]] bool isScrolling() const;
    /// Whether it will draw another frame by itself.
    [[nodiscard]] bool isAnimating() const { return frames_.isActive() || fadeFrames_.isActive(); }

    /// The height of one line.
    [[nodiscard]] int lineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The whole line, or only its fitting part, as it is drawn when it does not move.
    [[nodiscard]] QPixmap renderLine(const QString& text, double width, Qt::LayoutDirection direction) const;
    void renderText();
    void restartCycle();
    void scheduleFrame();
    [[nodiscard]] bool reducesMotion() const { return reduceMotionOverride_.value_or(reduceMotion_); }
    void motionChanged(bool wasReduced);
    [[nodiscard]] double elapsed() const;
    [[nodiscard]] Qt::LayoutDirection direction() const;
    void paintLine(QPainter& painter, double opacity);

    QFont font_;
    QColor color_;
    QString text_;
    double textWidth_ = 0;
    bool reduceMotion_ = false;
    std::optional<bool> reduceMotionOverride_;
    std::optional<double> frozenTime_;
    bool wasScrolling_ = false;

    QPixmap line_;
    QPixmap fitted_;
    QPixmap strip_;
    QPixmap fadingOut_;
    QElapsedTimer cycle_;
    QTimer frames_;
    /// When the frame that the timer waits for is due, on the cycle's clock.
    double frameDue_ = 0;

    QElapsedTimer fade_;
    double fadeSeconds_ = 0;
    QTimer fadeFrames_;
};

} // namespace lyrewave
