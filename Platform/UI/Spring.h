#pragma once

namespace lyrewave {

/// A damped spring that carries a value from 0 to 1, as animations use it. Pure: it only computes.
class Spring {
public:
    /// From the time the motion seems to take and its bounce (0: none, towards 1: more); a negative bounce
    /// means overdamping.
    [[nodiscard]] static Spring fromDuration(double perceptualDuration, double bounce);
    /// From the response (period of the undamped oscillation) and the damping fraction (1: critical).
    [[nodiscard]] static Spring fromResponse(double response, double dampingFraction);

    /// The progress at `seconds` after the start: 0 at the start, settling at 1, overshooting when it
    /// bounces.
    [[nodiscard]] double value(double seconds) const;
    /// From when on the value stays within 1/1000 of its end.
    [[nodiscard]] double settlingDuration() const;

private:
    Spring(double angularFrequency, double damping) : omega_(angularFrequency), zeta_(damping) {}

    double omega_;
    double zeta_;
};

} // namespace lyrewave
