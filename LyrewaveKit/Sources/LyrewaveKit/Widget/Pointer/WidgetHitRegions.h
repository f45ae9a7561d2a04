#pragma once

#include "Platform/Base/Geometry.h"
#include "Platform/Coding/Json.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lyrewave {

/// Where a regions-mode widget's page takes clicks, as its page measured it, in page coordinates (CSS
/// pixels, y downwards). Every test of a point is half-open: left and top edges in, right and bottom out.
struct WidgetHitRegions {
    static constexpr std::size_t maximumRegions = 128;
    static constexpr std::size_t maximumHoverRects = 128;
    static constexpr std::size_t maximumClips = 32;

    struct Region {
        enum class Shape { rect, ellipse };

        Shape shape = Shape::rect;
        /// Inside the viewport for `rect`; an ellipse's whole box, which may reach past it.
        Rect rect;
        /// A point must lie in each as well.
        std::vector<Rect> clips;

        bool operator==(const Region&) const = default;
    };

    Size viewport;
    std::vector<Region> regions;
    /// Absent when the page marks no hover region; then hovering is the hit test.
    std::optional<std::vector<Rect>> hoverRects;

    /// Defines `window.__lyrewaveMeasureHitRegions`, which measures the elements marked
    /// "data-lw-hit-region" ("rect", "ellipse" or "text") and "data-lw-hover-region" ("content-box"), and
    /// posts {type: "hitRegionsChanged"} whenever a measurement differs from the last one posted: at most
    /// once an animation frame, after mutations, resizes, loads, scrolls and fonts. Every clip that it
    /// sends lies inside the viewport.
    [[nodiscard]] static std::string_view measurementScript();

    /// The measurement that the page's function returned, when all of it is valid for a web view of that
    /// size (within half a pixel); nothing otherwise.
    [[nodiscard]] static std::optional<WidgetHitRegions> validated(const Json& measurement,
                                                                   Size viewportSize);

    [[nodiscard]] bool contains(double x, double y) const;
    [[nodiscard]] bool hoverContains(double x, double y) const;

    bool operator==(const WidgetHitRegions&) const = default;
};

} // namespace lyrewave
