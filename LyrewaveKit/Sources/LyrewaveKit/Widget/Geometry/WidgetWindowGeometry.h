#pragma once

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "Platform/Base/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

// The size of a widget window, from its manifest's limits, the page's own minimum and the screens. A
// number counts as usable here when it is finite and greater than 0.

namespace lyrewave {

namespace WidgetScreenCeiling {

/// The preferred rectangle's size when it is usable; else the size of the union of the usable rectangles
/// of the list (not of any single one); nothing when there is none.
[[nodiscard]] std::optional<Size> size(std::optional<Rect> preferred, const std::vector<Rect>& screens);

} // namespace WidgetScreenCeiling

namespace WidgetWindowGeometry {

/// No side ever exceeds it; manifest sizes are brought into 1...16384.
inline constexpr double largestSide = 16384;
/// The minimum when the manifest gives none.
inline constexpr Size defaultMinimumSize{100, 100};
/// The platform's resizable window style.
inline constexpr std::uint64_t resizableStyle = 8;

/// For each side: the proposal (or else the minimum), held between the manifest's minimum and the
/// smallest of its maximum, the ceiling and 16384, the upper bound winning where they cross; then enlarged
/// to the page's minimum, never beyond the upper bound. The manifest's default size does not enter.
[[nodiscard]] Size windowSize(const WidgetManifest& manifest, std::optional<Size> ceiling,
                              std::optional<Size> proposed, Size contentMinimum);

/// Unless the manifest says false.
[[nodiscard]] bool isResizable(const WidgetManifest& manifest);
/// 8 for a resizable window, 0 otherwise.
[[nodiscard]] std::uint64_t resizableStyleMask(const WidgetManifest& manifest);

} // namespace WidgetWindowGeometry

/// The minimum size that the page shown in a widget window asked for; dropped as soon as another page
/// commits. Belongs to its window.
struct WidgetDocumentMinimum {
    enum class Navigation { provisionalStarted, provisionalFailed, committed };

    std::optional<Size> size;

    /// Takes both only when they are finite and greater than 0.
    bool record(double width, double height);
    void handle(Navigation navigation);

    bool operator==(const WidgetDocumentMinimum&) const = default;
};

/// The range and step of a slider in a widget's settings form.
struct WidgetSliderBounds {
    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };

    static constexpr Range defaultRange{0, 100};
    static constexpr double defaultStep = 1;

    /// Lower never above upper.
    Range range = defaultRange;
    /// Never larger than the span.
    double step = defaultStep;

    WidgetSliderBounds(std::optional<double> min, std::optional<double> max, std::optional<double> step);
    explicit WidgetSliderBounds(const WidgetSettingDefinition& definition);

    bool operator==(const WidgetSliderBounds&) const = default;
};

} // namespace lyrewave
