/*
 * Turns scroll samples into the whole-number deltas and phase codes of a wheel event, rejecting
 * values that do not fit.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerSample.h"

#include <cmath>
#include <limits>

namespace lyrewave {

namespace {

std::int32_t wheelDelta(double delta) {
    if (!std::isfinite(delta))
        throw FilmRangeError("a scroll delta is not finite");
    // Rounding comes first, so 2.5 becomes -3 and -2.5 becomes 3.
    const double negated = -std::round(delta);
    // The range is checked after negation because it is asymmetric: 2147483648 fits as
    // -2147483648, but -2147483648 does not fit.
    if (negated < std::numeric_limits<std::int32_t>::min() ||
        negated > std::numeric_limits<std::int32_t>::max())
        throw FilmRangeError("a scroll delta does not fit a wheel event");
    return static_cast<std::int32_t>(negated);
}

std::int64_t phaseNumber(FilmScrollPhase phase) {
    switch (phase) {
    case FilmScrollPhase::began:
        return 1;
    case FilmScrollPhase::changed:
        return 2;
    case FilmScrollPhase::ended:
        return 4;
    }
    // Reached only by a value outside the three enumerators.
    return 0;
}

} // namespace

FilmScrollWheel FilmScrollWheel::of(double dx, double dy, FilmScrollPhase phase) {
    return {.vertical = wheelDelta(dy), .horizontal = wheelDelta(dx), .scrollPhase = phaseNumber(phase)};
}

std::optional<FilmScrollWheel> FilmScrollWheel::of(const FilmPointerEvent& event) {
    if (const auto* scroll = std::get_if<FilmPointerEventCase::Scroll>(&event))
        return of(scroll->dx, scroll->dy, scroll->phase);
    return std::nullopt;
}

} // namespace lyrewave
