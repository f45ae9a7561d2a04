#pragma once

#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"

#include <QPainter>

#include <variant>

namespace lyrewave {

/// How the card's bar shows the track.
namespace ProgressForms {

/// Filled to a fraction, 0 to 1.
struct Still {
    double fraction = 0;
    bool operator==(const Still&) const = default;
};
/// A live stream has no progress: a label stands in the bar's place.
struct Live {
    std::string label;
    bool operator==(const Live&) const = default;
};
/// Filled by the clock, over the track's seconds on the wall clock.
struct Running {
    DateInterval interval;
    bool operator==(const Running&) const = default;
};

} // namespace ProgressForms

using ProgressForm = std::variant<ProgressForms::Still, ProgressForms::Live, ProgressForms::Running>;

/// The progress bar of the now-playing card: white on a faint track, or the live label.
class ProgressBar {
public:
    /// Points.
    static constexpr double barHeight = 4;

    ProgressBar(WidgetRenderModel model, std::string liveLabel)
        : model_(std::move(model)), liveLabel_(std::move(liveLabel)) {}

    /// Without a track an empty bar; a live stream's label; the running form while a track of some length
    /// plays; else the still fraction of the position, 0 without a length.
    [[nodiscard]] ProgressForm form() const;

    /// The part of the bar filled at `now`; none for the live label.
    [[nodiscard]] std::optional<double> filled(Date now) const;

    /// Points: the bar's, or the label's line.
    [[nodiscard]] double height() const;
    /// Draws in `rect`, whose height is `height()`; the label at the leading edge of `direction`.
    void paint(QPainter& painter, const QRectF& rect, Date now, Qt::LayoutDirection direction) const;

private:
    WidgetRenderModel model_;
    std::string liveLabel_;
};

/// The font of the live label, caption 2 in semibold, spaced by half a point.
[[nodiscard]] QFont liveLabelFont();

} // namespace lyrewave
