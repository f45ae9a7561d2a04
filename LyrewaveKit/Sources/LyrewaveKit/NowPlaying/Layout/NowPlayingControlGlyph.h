#pragma once

#include "LyrewaveKit/NowPlaying/Layout/PlayerControl.h"

#include <QWidget>

#include <string_view>

namespace lyrewave {

/// The glyph of one control: its symbol in semibold white at `size` points, faint for a toggle that is
/// off, centred in a square twice as wide, all of which takes the pointer.
class NowPlayingControlGlyph : public QWidget {
public:
    NowPlayingControlGlyph(PlayerControl control, double size, QWidget* parent = nullptr);

    [[nodiscard]] static std::string_view symbolName(const PlayerControl& control);
    /// 0.4 for a toggle that is off, else 1.
    [[nodiscard]] static double opacity(const PlayerControl& control);

    [[nodiscard]] const PlayerControl& control() const { return control_; }
    [[nodiscard]] double size() const { return size_; }

    /// Draws the glyph centred in `square`.
    static void paint(QPainter& painter, const QRectF& square, const PlayerControl& control, double size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayerControl control_;
    double size_;
};

} // namespace lyrewave
