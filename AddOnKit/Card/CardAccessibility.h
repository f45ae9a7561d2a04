#pragma once

namespace lyrewave {

/// Describes the card's own controls to assistive technologies: the volume slider as an adjustable
/// "Volume", each marquee as one text (its second copy hidden), the progress row as one text of both
/// times. Safe to call any number of times; main thread only.
void installCardAccessibility();

} // namespace lyrewave
