#pragma once

#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"

#include <QImage>
#include <QWidget>

namespace lyrewave {

/// What the caller puts behind the now-playing card: the artwork filling the space, blurred towards the
/// bottom and darkened under the texts; or, without artwork that can be read, black with a faint note.
/// The artwork is drawn in full colour: the desktop has no tinted rendering of widgets.
class NowPlayingArtworkBackground : public QWidget {
public:
    explicit NowPlayingArtworkBackground(WidgetRenderModel model, QWidget* parent = nullptr);

    /// Decodes the artwork anew.
    void setModel(WidgetRenderModel model);
    [[nodiscard]] bool showsArtwork() const { return artwork_.has_value(); }

    /// The background of `size` points for a screen of `devicePixelRatio`, at that ratio.
    [[nodiscard]] static QImage render(const std::optional<QImage>& artwork, QSizeF size,
                                       double devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetRenderModel model_;
    std::optional<QImage> artwork_;
    /// Blurring takes a while: the background is drawn again only for a new model, size or screen.
    QImage rendered_;
};

} // namespace lyrewave
