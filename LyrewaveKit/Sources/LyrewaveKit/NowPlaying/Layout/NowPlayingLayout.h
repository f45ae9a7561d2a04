#pragma once

#include "LyrewaveKit/NowPlaying/Layout/NowPlayingContent.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace lyrewave {

/// The content of the native now-playing card in one of its three sizes, white with a soft shadow, in the
/// bottom-leading corner of the widget and without margins of its own. It draws the texts and the bar
/// itself and places the caller's control buttons, which `controlButton` makes for each control shown,
/// with the control's value and its glyph's point size. The texts follow the layout direction, but the
/// transport cluster and the time row always run left to right.
///
/// While a track plays, the running time texts and the bar move on by themselves, once a second.
class NowPlayingLayout : public QWidget {
public:
    using ControlButton = std::function<QWidget*(const PlayerControl& control, double pointSize)>;

    static constexpr double playPauseSize = 22;
    static constexpr double transportSize = 18;
    static constexpr double toggleSize = 14;

    NowPlayingLayout(WidgetRenderModel model, WidgetDisplayConfig config, NowPlayingSize size,
                     NowPlayingLabels labels, ControlButton controlButton, QWidget* parent = nullptr);

    /// Builds the card anew, its buttons included.
    void setModel(WidgetRenderModel model);
    void setConfig(WidgetDisplayConfig config);
    /// Shows the card at this moment and holds it there: for pictures that must not move.
    void setFrozenDate(std::optional<Date> date);

    [[nodiscard]] const WidgetRenderModel& model() const { return model_; }
    [[nodiscard]] NowPlayingContent content() const;
    /// The buttons, in the order of the card's controls: love, shuffle, the cluster, repeat.
    [[nodiscard]] const std::vector<QWidget*>& buttons() const { return buttons_; }
    /// The space that the content takes, bottom-leading in the widget.
    [[nodiscard]] QRectF contentRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Placed;

    [[nodiscard]] Date now() const;
    [[nodiscard]] Placed arrange() const;
    void rebuild();
    void placeButtons();
    void scheduleTick();

    WidgetRenderModel model_;
    WidgetDisplayConfig config_;
    NowPlayingSize size_;
    NowPlayingLabels labels_;
    ControlButton controlButton_;
    std::optional<Date> frozenDate_;
    std::vector<QWidget*> buttons_;
    std::vector<PlayerControl> buttonControls_;
    QTimer tick_;
};

} // namespace lyrewave
