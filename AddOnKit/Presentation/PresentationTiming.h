#pragma once

#include "Platform/Async/Instant.h"

/// The timing of the card's presentation.
namespace lyrewave::PresentationTiming {

/// How long the lock-screen interface must be shown before windows are wanted.
inline constexpr Duration lockUIDelay = 800ms;

/// Perceptual duration and bounce of the card's entrance spring.
inline constexpr Duration entranceSpringDuration = 500ms;
inline constexpr double entranceSpringBounce = 0.05;
/// The entering card starts at this scale, this many points below its place.
inline constexpr double entranceScale = 0.94;
inline constexpr double entranceOffset = 12;

inline constexpr Duration fadeInDuration = 350ms;
/// The fade-in when the user asked for reduced motion, which replaces the spring.
inline constexpr Duration reducedMotionFadeDuration = 300ms;
inline constexpr Duration fadeOutDuration = 200ms;

} // namespace lyrewave::PresentationTiming
