#pragma once

#include "LyrewaveKit/Film/Direction/FilmPointerError.h"
#include "LyrewaveKit/Film/Direction/FilmPointerStepper.h"

/// Turns a pointer start and steps into the samples that a player posts as mouse and scroll-wheel events.
namespace lyrewave::FilmPointerChoreography {

inline constexpr std::int64_t samplesPerSecond = 120;
inline constexpr double clickDownDelay = FilmPointerStep::clickDownDelay;
inline constexpr double clickUpDelay = FilmPointerStep::clickUpDelay;
/// A glide bows sideways by this fraction of its length, drawn from the closed range, but by no more
/// than `maximumBow` points.
inline constexpr double bowFractionLowest = 0.05;
inline constexpr double bowFractionHighest = 0.1;
inline constexpr double maximumBow = 48;
/// How far a hover drifts along its direction; across it, half as far.
inline constexpr double hoverAmplitude = 1.5;

/// t clamped to 0 ... 1, then t t t (t (6 t - 15) + 10).
[[nodiscard]] double smootherstep(double t);

/// The intervals of a span of d seconds: max(ceil(d 120 - 1e-9), 1); 1 for d of 0 or less. Throws
/// `FilmRangeError` for a d that is not finite or whose count does not fit a signed 64-bit integer.
[[nodiscard]] std::int64_t sampleCount(double duration);

/// The k-th output of a SplitMix64 generator seeded with `seed`, without running through the others.
[[nodiscard]] std::uint64_t draw(std::uint64_t seed, std::uint64_t k);
/// The top 53 bits of `draw` as a double in [0, 1).
[[nodiscard]] double unit(std::uint64_t seed, std::uint64_t k);

/// The sum of the steps' durations, in their order from 0.
[[nodiscard]] double duration(const std::vector<FilmPointerStep>& steps);

/// The centre of the frame stored under the start's anchor name, moved by its offset. Throws
/// `FilmPointerError` when there is none.
[[nodiscard]] FilmPoint point(const FilmPointerStart& start, const FilmFrames& frames);

/// The whole track: the initial sample, then every step's. A failure of any step fails the call, and
/// nothing is returned. A name that `frames` lacks fails with `FilmPointerError`.
[[nodiscard]] std::vector<FilmPointerSample> samples(const std::vector<FilmPointerStep>& steps,
                                                     std::uint64_t seed, FilmPoint start,
                                                     const FilmFrames& frames);
[[nodiscard]] std::vector<FilmPointerSample> samples(const std::vector<FilmPointerStep>& steps,
                                                     std::uint64_t seed, FilmPoint start,
                                                     const FilmAnchorResolve& resolve);

} // namespace lyrewave::FilmPointerChoreography
