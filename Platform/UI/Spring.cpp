/*
 * Computes a damped oscillator's step response in closed form, so progress at one instant needs no
 * earlier frame. Both factories end in fromResponse, whose limits on frequency and damping keep
 * the divisions in value away from zero. settlingDuration then samples value to find where the
 * motion ends.
 */
#include "Platform/UI/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrewave {

namespace {

constexpr double shortest = 1e-3;

[[nodiscard]] double sane(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

Spring Spring::fromDuration(double perceptualDuration, double bounce) {
    bounce = std::clamp(sane(bounce, 0), -1.0, 0.95);
    // A bounce of 0.25 gives damping 0.75. At -1 the added term avoids a division by zero: the
    // result is about 1000, which fromResponse cuts to 20.
    const double damping = bounce >= 0 ? 1 - bounce : 1 / (1 + bounce + shortest);
    return fromResponse(perceptualDuration, damping);
}

Spring Spring::fromResponse(double response, double dampingFraction) {
    response = std::max(sane(response, 0.5), shortest);
    return {2 * std::numbers::pi / response, std::clamp(sane(dampingFraction, 1), 0.05, 20.0)};
}

double Spring::value(double seconds) const {
    const double t = seconds;
    if (!(t > 0))
        return 0;
    const double w = omega_;
    const double z = zeta_;
    // Near critical damping wd and root approach zero, and the formulas below would divide by
    // them.
    if (std::abs(z - 1) < 1e-6)
        return 1 - (1 + w * t) * std::exp(-w * t);
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        return 1 - std::exp(-z * w * t) * (std::cos(wd * t) + z * w / wd * std::sin(wd * t));
    }
    const double root = w * std::sqrt(z * z - 1);
    const double fast = -z * w - root;
    const double slow = -z * w + root;
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double Spring::settlingDuration() const {
    // Steps through the motion; a spring that never settles within a minute is cut there.
    constexpr double step = 1.0 / 240;
    double settled = 0;
    for (double t = step; t < 60; t += step) {
        // A bouncing spring crosses 1 while still moving, so the search ends only after a quarter
        // second within tolerance.
        if (std::abs(value(t) - 1) >= 1e-3)
            settled = t;
        else if (t - settled > 0.25)
            break;
    }
    return settled + step;
}

} // namespace lyrewave
