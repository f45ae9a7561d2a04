/*
 * Turns pointer steps into timed samples, one step per call. `nextSamples` copies the stepper's
 * position, start time, index and seed into a `Context` and hands it to the function for the
 * step's kind. That function touches no stepper state and returns a `Performance`: the samples,
 * and the position and time at which the next step begins. Steps thus chain end to end and have to
 * run in list order.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerStepper.h"

#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"
#include "Platform/Base/Overloaded.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

namespace {

using namespace FilmPointerChoreography;
namespace Step = FilmPointerStepCase;
namespace Event = FilmPointerEventCase;

constexpr double pi = 3.141592653589793;

/// One step's samples and where it leaves the pointer, before any of it is kept.
struct Performance {
    std::vector<FilmPointerSample> samples;
    FilmPoint position;
    // Becomes the start of the next step, even where the step yields no samples.
    double endTime = 0;
};

// Catches a duration that is infinite or not a number, and also a sum of two finite values that
// overflows.
double endOf(double start, double duration) {
    const double end = start + duration;
    if (!std::isfinite(end))
        throw FilmRangeError("a pointer step ends at a time that is not finite");
    return end;
}

/// The state a step starts from.
struct Context {
    FilmPoint position;
    double start = 0;
    // Addresses the random draws, so no generator state passes from one step to the next.
    std::uint64_t index = 0;
    std::uint64_t seed = 0;
};

// Moves along an eased line to the frame's centre plus the offset, bent sideways by a bow. For a
// frame {100, 50, 40, 20} and offset {5, 0} the target is (125, 60).
Performance glide(const Context& at, const Step::MoveTo& step, const FilmRect& frame) {
    const double intervals = static_cast<double>(sampleCount(step.duration));
    const FilmPoint& from = at.position;
    const FilmPoint target{frame.x + frame.width * 0.5 + step.offset.dx,
                           frame.y + frame.height * 0.5 + step.offset.dy};
    const FilmVector delta{target.x - from.x, target.y - from.y};
    const double length = std::hypot(delta.dx, delta.dy);

    // The lowest bit of one draw picks the side; a second draw, below, sets the depth.
    const double side = (draw(at.seed, at.index + 1) & 1) == 1 ? -1 : 1;
    // Moves under 4 points stay straight. For a length of 200 and a `unit` of 0.5 the bow is 0.075
    // * 200 = 15 points, unless `maximumBow` is less.
    const double bow =
        length < 4 ? 0 : side * std::min((0.05 + 0.05 * unit(at.seed, at.index + 2)) * length, maximumBow);
    // The direction of travel turned by a quarter and scaled to length 1. A glide to where the
    // pointer already stands has no direction, and would divide by zero.
    const FilmVector normal = length > 0 ? FilmVector{-delta.dy / length, delta.dx / length} : FilmVector{};

    Performance result{.position = target, .endTime = endOf(at.start, step.duration)};
    const auto count = static_cast<std::int64_t>(intervals);
    result.samples.reserve(static_cast<std::size_t>(count));
    // Stops one short of `count`. The last sample is added apart, with the exact target and end
    // time, so that rounding leaves no jump before the next step.
    for (std::int64_t j = 1; j < count; ++j) {
        const double p = static_cast<double>(j) / intervals;
        const double e = smootherstep(p);
        // Zero at both ends and largest halfway: e = 0.5 gives 4 * bow * 0.25 = bow, and e = 0.25
        // gives 0.75 * bow.
        const double b = 4 * bow * e * (1 - e);
        result.samples.push_back({at.start + p * step.duration, from.x + delta.dx * e + normal.dx * b,
                                  from.y + delta.dy * e + normal.dy * b, Event::Move{}});
    }
    result.samples.push_back({result.endTime, target.x, target.y, Event::Move{}});
    return result;
}

// Drifts round a small closed loop and comes back to where it began, so the position handed on is
// unchanged.
Performance hover(const Context& at, const Step::Hover& step) {
    const double intervals = static_cast<double>(sampleCount(step.seconds));
    const FilmPoint& around = at.position;
    const double direction = 2 * pi * unit(at.seed, at.index + 1);
    const double cosine = std::cos(direction);
    const double sine = std::sin(direction);

    Performance result{.position = around, .endTime = endOf(at.start, step.seconds)};
    const auto count = static_cast<std::int64_t>(intervals);
    result.samples.reserve(static_cast<std::size_t>(count));
    for (std::int64_t j = 1; j < count; ++j) {
        const double p = static_cast<double>(j) / intervals;
        // Half a sine wave goes out and back while a full one swings to either side. At p = 0.25
        // the pointer is 0.75 to one side, at p = 0.5 at full amplitude on the axis, at p = 0.75
        // as far to the other side.
        const double along = hoverAmplitude * std::sin(pi * p);
        const double across = 0.75 * std::sin(2 * pi * p);
        // Rotates the loop's two axes into the drawn direction.
        result.samples.push_back({at.start + p * step.seconds, around.x + along * cosine - across * sine,
                                  around.y + along * sine + across * cosine, Event::Move{}});
    }
    result.samples.push_back({result.endTime, around.x, around.y, Event::Move{}});
    return result;
}

Performance click(const Context& at) {
    const double down = at.start + clickDownDelay;
    const double up = down + clickUpDelay;
    // Adds the summed delays at once, while `up` adds them one after the other. The two can round
    // differently, so `up` has a check of its own.
    const double end = endOf(at.start, clickDownDelay + clickUpDelay);
    if (!std::isfinite(up))
        throw FilmRangeError("a click ends at a time that is not finite");
    return {.samples = {{down, at.position.x, at.position.y, Event::Down{}},
                        {up, at.position.x, at.position.y, Event::Up{}}},
            .position = at.position,
            .endTime = end};
}

// Only moves time on. `endOf` would refuse such a duration too, but with a message about the end
// time.
Performance pause(const Context& at, const Step::Pause& step) {
    if (!std::isfinite(step.seconds))
        throw FilmRangeError("a pause's duration is not finite");
    return {.position = at.position, .endTime = endOf(at.start, step.seconds)};
}

Performance scroll(const Context& at, const Step::Scroll& step) {
    if (!std::isfinite(step.dx) || !std::isfinite(step.dy))
        throw FilmRangeError("a scroll's amounts are not finite");
    const double intervals = static_cast<double>(sampleCount(step.duration));
    const FilmPoint& where = at.position;

    Performance result{.position = where, .endTime = endOf(at.start, step.duration)};
    double sentX = 0;
    double sentY = 0;
    const auto count = static_cast<std::int64_t>(intervals);
    for (std::int64_t j = 1; j <= count; ++j) {
        const double p = static_cast<double>(j) / intervals;
        // Exactly 1 at the end, so the amounts add up to the rounded `dx` and `dy` whatever the
        // easing's own rounding.
        const double e = j == count ? 1 : smootherstep(p);
        const double amountX = std::round(e * step.dx) - sentX;
        const double amountY = std::round(e * step.dy) - sentY;
        // Early and late in the easing the total often rounds to the same number again, and an
        // empty event would say nothing.
        if (amountX == 0 && amountY == 0)
            continue;
        // Nothing sent so far marks the first amount. The test has to come before the totals are
        // updated below.
        const FilmScrollPhase phase =
            sentX == 0 && sentY == 0 ? FilmScrollPhase::began : FilmScrollPhase::changed;
        result.samples.push_back({at.start + p * step.duration, where.x, where.y,
                                  Event::Scroll{.dx = amountX, .dy = amountY, .phase = phase}});
        sentX += amountX;
        sentY += amountY;
    }
    // Closes the gesture with no amount of its own. An amount sent at p = 1 has this same time, so
    // the order in the list is what puts the end last.
    result.samples.push_back(
        {result.endTime, where.x, where.y, Event::Scroll{.dx = 0, .dy = 0, .phase = FilmScrollPhase::ended}});
    return result;
}

} // namespace

FilmPointerStepper::FilmPointerStepper(std::vector<FilmPointerStep> steps, std::uint64_t seed,
                                       FilmPoint start)
    : steps_(std::move(steps)),
      seed_(seed),
      initialSample_{0, start.x, start.y, Event::Move{}},
      position_(start) {}

// An empty list is finished from the start.
bool FilmPointerStepper::isFinished() const {
    return nextStepIndex_ >= static_cast<std::int64_t>(steps_.size());
}

// Points into `steps_`, so it is valid only while the stepper is neither moved, assigned to nor
// destroyed.
const FilmPointerStep* FilmPointerStepper::currentStep() const {
    return isFinished() ? nullptr : &steps_[static_cast<std::size_t>(nextStepIndex_)];
}

// With an empty table every glide's anchor goes to `resolve`.
std::vector<FilmPointerSample> FilmPointerStepper::nextSamples(const FilmAnchorResolve& resolve) {
    return nextSamples(FilmFrames{}, resolve);
}

std::vector<FilmPointerSample> FilmPointerStepper::nextSamples(const FilmFrames& frames,
                                                               const FilmAnchorResolve& resolve) {
    const FilmPointerStep* step = currentStep();
    if (!step)
        return {};
    const Context at{.position = position_,
                     .start = nextStepStartTime_,
                     .index = static_cast<std::uint64_t>(nextStepIndex_),
                     .seed = seed_};
    // Called only in the glide branch, so the other kinds of step never look up a frame.
    const auto frameOf = [&](const FilmAnchor& anchor) {
        if (const auto stored = frames.find(anchor.name); stored != frames.end())
            return stored->second;
        return resolve(anchor);
    };
    // There is no catch-all branch, so a new kind of step won't compile until it is handled here.
    Performance performed =
        std::visit(Overloaded{[&](const Step::MoveTo& glideStep) {
                                  return glide(at, glideStep, frameOf(glideStep.anchor));
                              },
                              [&](const Step::Hover& hoverStep) { return hover(at, hoverStep); },
                              [&](const Step::Click&) { return click(at); },
                              [&](const Step::Pause& pauseStep) { return pause(at, pauseStep); },
                              [&](const Step::Scroll& scrollStep) { return scroll(at, scrollStep); }},
                   static_cast<const FilmPointerStep::variant&>(*step));

    // Nothing is stored until the step has been performed in full. An exception from above
    // therefore leaves position, time and index together at the same step.
    position_ = performed.position;
    nextStepStartTime_ = performed.endTime;
    ++nextStepIndex_;
    return std::move(performed.samples);
}

} // namespace lyrewave
