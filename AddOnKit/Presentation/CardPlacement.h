#pragma once

#include "Platform/Base/Geometry.h"

namespace lyrewave::CardPlacement {

/// The frame of a card window on a screen, in the y-up global space: the card hangs centred, its top 30 %
/// of the screen's height below the screen's top, on whole points (halves away from zero), and the window
/// reaches `margin` beyond the card on every side to leave room for its shadow.
[[nodiscard]] Rect windowFrame(Rect screenFrame, Size cardSize, double margin);

} // namespace lyrewave::CardPlacement
