#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>

#include <string_view>

namespace lyrewave {

/// From the lightest to the heaviest.
enum class SymbolWeight { ultralight, thin, light, regular, medium, semibold, bold, heavy, black };

/// The product's own vector symbols, looked up by name. A symbol of point size P fills about as much as a
/// capital letter of a P-point font: outlines get heavier with the weight, and every symbol is centred
/// on the origin.
///
/// Names: "music.note", "heart", "heart.fill", "play", "play.fill", "pause.fill", "stop", "stop.fill",
/// "backward.fill", "forward.fill", "shuffle", "repeat", "repeat.1"; the triangles "triangle",
/// "triangle.fill" and "arrowtriangle.<left|right|up|down|backward|forward>.fill"; and the speaker family,
/// "speaker", "speaker.wave.1", "speaker.wave.2", "speaker.wave.3" and "speaker.slash", each also as
/// ".fill". The speaker family shares its speaker, and each wave makes a symbol wider.
namespace Symbols {

[[nodiscard]] bool exists(std::string_view name);

/// The filled outline, centred on the origin; empty for an unknown name.
[[nodiscard]] QPainterPath path(std::string_view name, double pointSize, SymbolWeight weight);

/// The symbol drawn in `color`, for a device pixel ratio, centred in its pixmap. Cached: drawing it
/// again costs one look-up.
[[nodiscard]] QPixmap pixmap(std::string_view name, double pointSize, SymbolWeight weight,
                             const QColor& color, double devicePixelRatio);

/// Lets go of the outlines built so far, which paths and pixmaps are made from: the next use builds
/// them again, the same. Paths and pixmaps given out stay as they are. Safe on any thread.
void forgetOutlines();

} // namespace Symbols
} // namespace lyrewave
