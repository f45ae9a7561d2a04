#pragma once

#include "AddOnKit/Player/PlayerModel.h"

#include <QTimer>
#include <QWidget>

#include <optional>

namespace lyrewave {

/// Elapsed time, bar and remaining time, always laid out left to right. While the track plays on a shown
/// card it redraws itself, and only itself, when a shown second changes or the fill has grown by a device
/// pixel, at most ten times a second; otherwise it draws only when the model changes what it shows (a
/// pause, a seek, a new duration).
class ProgressRow : public QWidget {
public:
    explicit ProgressRow(const PlayerModel& model, QWidget* parent = nullptr);

    /// Draws the row at this date and stands still; without a date it follows the clock again.
    void setFrozenDate(std::optional<Date> date);

    /// Redraws now and plans the next redraw.
    void refresh();

    /// Seconds from `elapsed` until the row shows something else on a bar `barPixels` device pixels wide.
    [[nodiscard]] static double frameInterval(double elapsed, std::optional<double> duration,
                                              double barPixels);

    [[nodiscard]] bool isTicking() const { return tick_.isActive(); }
    /// The two time texts as the row shows them.
    [[nodiscard]] std::pair<QString, QString> texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] Date date() const;
    [[nodiscard]] bool runs() const;
    [[nodiscard]] QRectF barRect() const;
    void schedule();

    const PlayerModel& model_;
    std::optional<Date> frozenDate_;
    QTimer tick_;
    std::vector<Subscription> changes_;
};

} // namespace lyrewave
