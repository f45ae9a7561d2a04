/*
 * Ties each measurement to the two generations it started under. Beginning a measurement, changing
 * the document and returning from a provisional one each raise the measurement generation, so an
 * `Evaluation` handed out earlier no longer matches in `apply`.
 */
#include "WidgetHitRegionState.h"

namespace lyrewave {

bool WidgetHitRegionState::clearProvisional() {
    if (!isProvisional)
        return false;
    isProvisional = false;
    ++measurementGeneration;
    return true;
}

std::optional<WidgetHitRegionState::Evaluation> WidgetHitRegionState::beginMeasurement() {
    if (isProvisional)
        return std::nullopt;
    ++measurementGeneration;
    regions.reset();
    return Evaluation{.document = documentGeneration, .measurement = measurementGeneration};
}

void WidgetHitRegionState::documentChanged() {
    isProvisional = false;
    ++documentGeneration;
    ++measurementGeneration;
    regions.reset();
}

// With two measurements begun from generation 0, the answer carrying 1 returns false and leaves
// `regions` alone; the one carrying 2 is taken.
bool WidgetHitRegionState::apply(std::optional<WidgetHitRegions> measurement, const Evaluation& evaluation) {
    if (evaluation.document != documentGeneration || evaluation.measurement != measurementGeneration)
        return false;
    regions = std::move(measurement);
    return true;
}

} // namespace lyrewave
