#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <array>
#include <map>
#include <vector>

/// The drawn imitation of the Dock that the film's Dock shot shows: a rounded glass bar with five icons,
/// a separator and running-indicator dots. Lengths are in points at scale 1; the program that performs
/// the shot draws it from a `Layout`.
namespace lyrewave::FilmMockDock {

enum class Item { finder, music, lyrewave, separator, downloads, trash };

constexpr auto casesOf(Item) {
    using enum Item;
    return namedCases<Item>({{finder, "finder"},
                             {music, "music"},
                             {lyrewave, "lyrewave"},
                             {separator, "separator"},
                             {downloads, "downloads"},
                             {trash, "trash"}});
}

/// Finder, Music and the app show a running-indicator dot.
[[nodiscard]] constexpr bool hasRunningDot(Item item) {
    return item == Item::finder || item == Item::music || item == Item::lyrewave;
}

/// From left to right.
inline constexpr std::array items = allCases<Item>();

inline constexpr double iconSize = 61;
/// Between the centres of two neighbouring icons.
inline constexpr double iconPitch = 65;
/// From the glass's left edge to the first centre.
inline constexpr double leadingCenterInset = 40;
/// From the last centre to the glass's right edge.
inline constexpr double trailingCenterInset = 40.5;
/// From the centre of the icon before the separator to the separator's centre.
inline constexpr double separatorLeadingGap = 48.5;
/// From the separator's centre to the centre of the icon after it.
inline constexpr double separatorTrailingGap = 46;
inline constexpr double glassHeight = 81;
inline constexpr double cornerRadius = 26.5;
inline constexpr double separatorWidth = 1;
/// Between the separator and the glass's top edge, and again its bottom edge.
inline constexpr double separatorInset = 10.5;
inline constexpr double dotSize = 4;
/// From the glass's bottom edge up to a dot's centre.
inline constexpr double dotInset = 6;
inline constexpr double rimRingWidth = 0.5;
/// The scale at which the film shows the Dock.
inline constexpr double filmScale = 1.8;
inline constexpr double darkerTone = 141.0 / 255;
inline constexpr double lighterTone = 217.0 / 255;

/// 0.33, 0.19, then 0.07 e^(-(k - 1) / 2) for k = 1, 1.5, ... 7.5. Built once, on first use.
[[nodiscard]] const std::array<double, 16>& falloffWeights();

/// Every element placed for one scale, in the caller's points with a top-left origin.
struct Layout {
    double scale = 1;
    FilmRect glass;
    double cornerRadius = 0;
    /// Every item but the separator.
    std::map<Item, FilmRect> icons;
    FilmRect separator;
    /// Under Finder, Music and the app, in that order.
    std::vector<FilmRect> dots;
    double rimRingWidth = 0;

    Layout() = default;
    /// The glass centred in `frame`, its origin rounded to whole points with halves away from zero; a
    /// frame narrower than the glass leaves it overhanging both sides.
    Layout(double scale, const FilmRect& frame);

    bool operator==(const Layout&) const = default;
};

} // namespace lyrewave::FilmMockDock
