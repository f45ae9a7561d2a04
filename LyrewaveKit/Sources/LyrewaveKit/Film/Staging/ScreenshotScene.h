#pragma once

#include "LyrewaveKit/Film/Staging/ScreenshotColor.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lyrewave {

/// The surface that a screenshot scene shows.
enum class ScreenshotSurface { popoverLastFm, popoverNowPlaying, widget, hud, settings, stats };

/// One fixed scene of screenshot mode: a surface on a coloured backdrop.
struct ScreenshotScene {
    /// The colours of the album cover that the scene shows, from its backdrop.
    struct CoverPalette {
        ScreenshotColor base;
        ScreenshotColor top;
        ScreenshotColor discA;
        ScreenshotColor discB;

        bool operator==(const CoverPalette&) const = default;
    };

    enum class HeadlineInk { white, black };

    std::string id;
    ScreenshotSurface surface = ScreenshotSurface::popoverLastFm;
    ScreenshotColor backdrop;

    /// The six scenes, "01-scrobbling" to "06-stats".
    [[nodiscard]] static std::span<const ScreenshotScene> all();
    [[nodiscard]] static std::optional<ScreenshotScene> scene(std::string_view id);

    [[nodiscard]] CoverPalette coverPalette() const;
    /// The backdrop's relative luminance.
    [[nodiscard]] double luminance() const;
    /// Black only where it contrasts strictly more than white.
    [[nodiscard]] HeadlineInk headlineInk() const;
    [[nodiscard]] double headlineContrast() const;
    [[nodiscard]] static double contrast(HeadlineInk ink, double onLuminance);

    bool operator==(const ScreenshotScene&) const = default;
};

} // namespace lyrewave
