#pragma once

#include "LyrewaveKit/Film/Direction/FilmPointerSample.h"
#include "LyrewaveKit/Film/Direction/FilmPointerStep.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lyrewave {

/// Frames in stage points by anchor name.
using FilmFrames = std::map<std::string, FilmRect, std::less<>>;
/// The frame of an anchor, or an exception. It may be called from any thread, so it captures by value.
using FilmAnchorResolve = std::function<FilmRect(const FilmAnchor&)>;

/// Performs a pointer track one step at a time, at 120 samples a second. A seed drives the free choices
/// (to which side and how far a glide bows, where a hover drifts), each taken from a draw indexed by the
/// step, so the same steps, seed, start and frames always give the same samples.
///
/// A step that fails changes nothing, and is attempted again on the next call. Besides an anchor that
/// does not resolve, a step fails with `FilmRangeError` when its duration, the time it ends at or its
/// scroll amounts are not finite, or when it would take more samples than a signed 64-bit count holds.
class FilmPointerStepper {
public:
    FilmPointerStepper(std::vector<FilmPointerStep> steps, std::uint64_t seed, FilmPoint start);

    [[nodiscard]] const std::vector<FilmPointerStep>& steps() const { return steps_; }
    [[nodiscard]] std::uint64_t seed() const { return seed_; }
    /// Time 0 at the start, a move.
    [[nodiscard]] const FilmPointerSample& initialSample() const { return initialSample_; }
    /// Where the pointer is after the steps performed so far.
    [[nodiscard]] FilmPoint position() const { return position_; }
    /// The sum of the durations of the steps performed so far, in their order.
    [[nodiscard]] double nextStepStartTime() const { return nextStepStartTime_; }
    [[nodiscard]] std::int64_t nextStepIndex() const { return nextStepIndex_; }

    [[nodiscard]] bool isFinished() const;
    [[nodiscard]] const FilmPointerStep* currentStep() const;

    /// Performs the next step; none, and no change, once finished. `resolve` is asked once for a glide.
    std::vector<FilmPointerSample> nextSamples(const FilmAnchorResolve& resolve);
    /// As above; a glide's anchor takes the frame stored under its name in `frames`, and only a name
    /// that the table lacks goes to `resolve`.
    std::vector<FilmPointerSample> nextSamples(const FilmFrames& frames, const FilmAnchorResolve& resolve);

private:
    std::vector<FilmPointerStep> steps_;
    std::uint64_t seed_;
    FilmPointerSample initialSample_;
    FilmPoint position_;
    double nextStepStartTime_ = 0;
    std::int64_t nextStepIndex_ = 0;
};

} // namespace lyrewave
