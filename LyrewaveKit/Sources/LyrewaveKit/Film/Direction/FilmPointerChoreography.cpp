/*
 * Supplies the timing, easing and repeatable random numbers for pointer tracks, and assembles a
 * whole track. A stepper holds the progress through the steps, while the caller's resolver or
 * frame map tells it where anchors lie. The same seed and index give the same draw, whatever was
 * drawn before.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"

#include <algorithm>
#include <cmath>

namespace lyrewave::FilmPointerChoreography {

double smootherstep(double t) {
    t = std::min(std::max(t, 0.0), 1.0);
    return t * t * t * (t * (6 * t - 15) + 10);
}

std::int64_t sampleCount(double duration) {
    if (!std::isfinite(duration))
        throw FilmRangeError("a pointer step's duration is not finite");
    // The small subtraction absorbs rounding noise: a click's 0.15000000000000002 s times 120
    // lands just above 18 and would otherwise round up to 19.
    const double intervals = std::ceil(duration * static_cast<double>(samplesPerSecond) - 0.000000001);
    // A huge finite duration can overflow to infinity in the product; this test rejects it before
    // the cast, which would be undefined.
    if (!(intervals < 0x1p63))
        throw FilmRangeError("a pointer step is too long to sample");
    return static_cast<std::int64_t>(std::max(intervals, 1.0));
}

std::uint64_t draw(std::uint64_t seed, std::uint64_t k) {
    // Multiplying the increment by k jumps straight to the k-th state; unsigned arithmetic wraps
    // modulo 2^64 as the generator needs.
    std::uint64_t z = seed + k * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double unit(std::uint64_t seed, std::uint64_t k) {
    // 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up to 1.
    return static_cast<double>(draw(seed, k) >> 11) * 0x1p-53;
}

double duration(const std::vector<FilmPointerStep>& steps) {
    double total = 0;
    for (const FilmPointerStep& step : steps)
        total += step.duration();
    return total;
}

FilmPoint point(const FilmPointerStart& start, const FilmFrames& frames) {
    const auto frame = frames.find(start.anchor.name);
    if (frame == frames.end())
        throw FilmPointerError::unresolvedAnchor(start.anchor.name);
    const FilmRect& rect = frame->second;
    return {rect.x + rect.width * 0.5 + start.offset.dx, rect.y + rect.height * 0.5 + start.offset.dy};
}

std::vector<FilmPointerSample> samples(const std::vector<FilmPointerStep>& steps, std::uint64_t seed,
                                       FilmPoint start, const FilmAnchorResolve& resolve) {
    FilmPointerStepper stepper(steps, seed, start);
    std::vector<FilmPointerSample> track{stepper.initialSample()};
    // The initial sample is already in the track, so the loop adds only what the steps produce.
    while (!stepper.isFinished()) {
        const std::vector<FilmPointerSample> next = stepper.nextSamples(resolve);
        track.insert(track.end(), next.begin(), next.end());
    }
    return track;
}

std::vector<FilmPointerSample> samples(const std::vector<FilmPointerStep>& steps, std::uint64_t seed,
                                       FilmPoint start, const FilmFrames& frames) {
    // Capturing by reference is enough because the resolver is used only during this call.
    return samples(steps, seed, start, [&frames](const FilmAnchor& anchor) {
        const auto frame = frames.find(anchor.name);
        if (frame == frames.end())
            throw FilmPointerError::unresolvedAnchor(anchor.name);
        return frame->second;
    });
}

} // namespace lyrewave::FilmPointerChoreography
