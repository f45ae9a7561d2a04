#pragma once

#include "Platform/Base/Geometry.h"

namespace lyrewave {

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
};

/// The card's fixed metrics: lengths in points, durations in seconds. The card has one size on every
/// screen; nothing in it scales with the screen.
namespace PlayerLayout {

inline constexpr Size cardSize{400, 222};
inline constexpr double cornerRadius = 30;
inline constexpr EdgeInsets contentInsets{.top = 20, .leading = 20, .bottom = 16, .trailing = 20};
inline constexpr double artworkSize = 64;
inline constexpr double artworkCornerRadius = 10;
inline constexpr double topRowSpacing = 14;
inline constexpr double titleFontSize = 17;
inline constexpr double artistOpacity = 0.58;
inline constexpr double heartSymbolSize = 20;
inline constexpr double heartHitSize = 44;
inline constexpr double timeLabelWidth = 48;
inline constexpr double progressHeight = 6;
inline constexpr double smallFontSize = 13;
inline constexpr double skipSymbolSize = 26;
inline constexpr double playPauseSymbolSize = 34;
inline constexpr double transportSpacing = 34;
inline constexpr double volumeTrackHeight = 6;
inline constexpr double volumeTrackActiveHeight = 10;
inline constexpr double volumeSliderHeight = 24;
inline constexpr double crossFadeDuration = 0.45;
inline constexpr double volumeSpringResponse = 0.25;
inline constexpr double speakerIconWidth = 22;
inline constexpr double progressRowSpacing = 8;
/// Room for the card's shadow: a card window measures 504 x 326 and holds the card at (52, 52).
inline constexpr double shadowMargin = 52;
inline constexpr double heartAnimationDuration = 0.3;

/// The size of a card window: the card with its shadow margin on every side.
inline constexpr Size windowSize{cardSize.width + 2 * shadowMargin, cardSize.height + 2 * shadowMargin};

} // namespace PlayerLayout
} // namespace lyrewave
