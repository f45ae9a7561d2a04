#pragma once

#include "WidgetHitRegions.h"

#include <cstdint>
#include <optional>

namespace lyrewave {

/// A widget window's measurement in force, and the generations that keep measurements in step with
/// documents: an answer to a measurement that a newer one or a new document overtook is thrown away, and
/// the window has no regions from the start of a measurement until its answer.
struct WidgetHitRegionState {
    /// The generations when a measurement started; it travels with the measurement and comes back.
    struct Evaluation {
        std::uint64_t document = 0;
        std::uint64_t measurement = 0;
        bool operator==(const Evaluation&) const = default;
    };

    std::optional<WidgetHitRegions> regions;
    std::uint64_t documentGeneration = 0;
    std::uint64_t measurementGeneration = 0;
    /// A new document is on its way: no measurement starts, and the old regions stay.
    bool isProvisional = false;

    void markProvisional() { isProvisional = true; }
    /// Back to the old document under a new measurement generation; false when nothing was provisional.
    bool clearProvisional();
    /// Nothing while provisional.
    [[nodiscard]] std::optional<Evaluation> beginMeasurement();
    void documentChanged();
    /// Takes the measurement (possibly none) when nothing overtook it.
    bool apply(std::optional<WidgetHitRegions> measurement, const Evaluation& evaluation);

    bool operator==(const WidgetHitRegionState&) const = default;
};

} // namespace lyrewave
