/*
 * Shows one player control as a white symbol. The control alone decides the symbol's name and
 * opacity, and the static `paint` fills the outline, so a glyph can also be drawn without a
 * widget; `paintEvent` passes it the stored control and size.
 */
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingControlGlyph.h"

#include "Platform/Base/Overloaded.h"
#include "Platform/UI/Symbols.h"

#include <QPainter>

#include <cmath>

namespace lyrewave {

using namespace PlayerControls;

NowPlayingControlGlyph::NowPlayingControlGlyph(PlayerControl control, double size, QWidget* parent)
    : QWidget(parent), control_(control), size_(size) {
    // Rounded up so that the square is never narrower than twice the glyph: a size of 10.3 gives
    // 21.
    const int side = static_cast<int>(std::ceil(2 * size));
    setFixedSize(side, side);
}

std::string_view NowPlayingControlGlyph::symbolName(const PlayerControl& control) {
    return std::visit(
        Overloaded{
            [](const PlayPause& playPause) -> std::string_view {
                // Tested first, so the stop symbol appears only during playback.
                if (!playPause.isPlaying)
                    return "play.fill";
                return playPause.stopsInsteadOfPauses ? "stop.fill" : "pause.fill";
            },
            [](const Love& love) -> std::string_view { return love.isLoved ? "heart.fill" : "heart"; },
            [](const Shuffle&) -> std::string_view { return "shuffle"; },
            [](const PlayerControls::RepeatMode& repeat) -> std::string_view {
                // Off and repeating everything share a symbol; `opacity` is what tells a toggle's
                // states apart.
                return repeat.mode == XPCRepeatMode::one ? "repeat.1" : "repeat";
            },
            [](const Previous&) -> std::string_view { return "backward.fill"; },
            [](const Next&) -> std::string_view { return "forward.fill"; },
        },
        control);
}

double NowPlayingControlGlyph::opacity(const PlayerControl& control) {
    return isToggle(control) && !isActive(control) ? 0.4 : 1.0;
}

void NowPlayingControlGlyph::paint(QPainter& painter, const QRectF& square, const PlayerControl& control,
                                   double size) {
    const QPainterPath path = Symbols::path(symbolName(control), size, SymbolWeight::semibold);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, so that a fade set by the caller is kept: 0.5 and a toggle that is off give 0.2.
    painter.setOpacity(painter.opacity() * opacity(control));
    painter.translate(square.center());
    painter.fillPath(path, Qt::white);
    painter.restore();
}

void NowPlayingControlGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), control_, size_);
}

} // namespace lyrewave
