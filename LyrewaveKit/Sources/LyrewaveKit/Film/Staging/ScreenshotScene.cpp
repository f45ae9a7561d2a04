/*
 * Keeps a fixed table of scenes and derives the remaining colours from each scene's backdrop: the
 * cover palette by shifting hue, saturation and brightness, and the headline ink by comparing
 * contrasts. Nothing derived is stored, so changing a backdrop changes them all.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotScene.h"

#include "LyrewaveKit/Film/Direction/FilmColor.h"

#include <algorithm>
#include <array>

namespace lyrewave {

namespace {

ScreenshotColor bytes(int red, int green, int blue) {
    return {static_cast<double>(red) / 255, static_cast<double>(green) / 255,
            static_cast<double>(blue) / 255};
}

const std::array<ScreenshotScene, 6>& scenes() {
    // Built on first use and kept until exit, so the span from all stays valid; scene hands out a
    // copy instead.
    static const std::array<ScreenshotScene, 6> table = {{
        {"01-scrobbling", ScreenshotSurface::popoverLastFm, bytes(213, 16, 7)},
        {"02-nowplaying", ScreenshotSurface::popoverNowPlaying, bytes(248, 183, 23)},
        {"03-settings", ScreenshotSurface::settings, bytes(22, 120, 100)},
        {"04-hud", ScreenshotSurface::hud, bytes(34, 106, 189)},
        {"05-widget", ScreenshotSurface::widget, bytes(119, 61, 255)},
        {"06-stats", ScreenshotSurface::stats, bytes(194, 35, 141)},
    }};
    return table;
}

} // namespace

std::span<const ScreenshotScene> ScreenshotScene::all() {
    return scenes();
}

std::optional<ScreenshotScene> ScreenshotScene::scene(std::string_view id) {
    const auto found = std::ranges::find(scenes(), id, &ScreenshotScene::id);
    return found == scenes().end() ? std::nullopt : std::optional(*found);
}

// The factors scale the backdrop's own values, and adjusted caps the results at 1. "03-settings"
// has a brightness of 120/255, about 0.47, so base gets about 0.14, top 0.64 and discB 0.92, while
// discA reaches 1.27 and is held at 1.
ScreenshotScene::CoverPalette ScreenshotScene::coverPalette() const {
    return {.base = backdrop.adjusted(-14, 1.1, 0.3),
            .top = backdrop.adjusted(20, 0.9, 1.35),
            .discA = backdrop.adjusted(-6, 0.15, 2.7),
            .discB = backdrop.adjusted(32, 0.6, 1.95)};
}

double ScreenshotScene::luminance() const {
    return FilmColors::relativeLuminance(backdrop.red, backdrop.green, backdrop.blue);
}

// The contrast ratio is the lighter luminance plus 0.05 over the darker plus 0.05, with white at 1
// and black at 0. For a luminance of 0.5, white gives 1.05 / 0.55, about 1.9, and black 0.55 /
// 0.05, which is 11.
double ScreenshotScene::contrast(HeadlineInk ink, double onLuminance) {
    const double lifted = onLuminance + 0.05;
    return ink == HeadlineInk::white ? 1.05 / lifted : lifted / 0.05;
}

ScreenshotScene::HeadlineInk ScreenshotScene::headlineInk() const {
    const double l = luminance();
    return contrast(HeadlineInk::black, l) > contrast(HeadlineInk::white, l) ? HeadlineInk::black
                                                                             : HeadlineInk::white;
}

// Equals the contrast of the ink that headlineInk picks. The two ratios multiply to 21, so the
// larger is at least about 4.58.
double ScreenshotScene::headlineContrast() const {
    const double l = luminance();
    const double white = contrast(HeadlineInk::white, l);
    const double black = contrast(HeadlineInk::black, l);
    return black > white ? black : white;
}

} // namespace lyrewave
