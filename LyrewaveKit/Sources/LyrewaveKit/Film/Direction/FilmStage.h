#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

#include <map>
#include <string>

namespace lyrewave {

/// Where the stage sits on the screen.
enum class FilmStagePlacement { center };

constexpr auto casesOf(FilmStagePlacement) {
    return namedCases<FilmStagePlacement>({{FilmStagePlacement::center, "center"}});
}

/// The nine named points of the stage; each raw text is the case's name, case-sensitive.
enum class FilmStagePoint { center, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

constexpr auto casesOf(FilmStagePoint) {
    using enum FilmStagePoint;
    return namedCases<FilmStagePoint>({{center, "center"},
                                       {top, "top"},
                                       {bottom, "bottom"},
                                       {left, "left"},
                                       {right, "right"},
                                       {topLeft, "topLeft"},
                                       {topRight, "topRight"},
                                       {bottomLeft, "bottomLeft"},
                                       {bottomRight, "bottomRight"}});
}

[[nodiscard]] FilmPoint point(FilmStagePoint stagePoint);

/// The fixed canvas of every film: 1280 x 720 points, rendered at two pixels a point.
namespace FilmStage {

inline constexpr FilmSize size{1280, 720};
inline constexpr FilmRect bounds{0, 0, 1280, 720};
inline constexpr double scale = 2;
inline constexpr FilmSize pixelSize{size.width * scale, size.height* scale};
/// The double nearest 260 / 179.
inline constexpr double safeAspect = 260.0 / 179.0;
/// Full height, centred horizontally, 720 x `safeAspect` wide.
inline constexpr FilmRect safeFrame{(1280 - 720 * safeAspect) / 2, 0, 720 * safeAspect, 720};

/// "stage." and each stage point's raw text, to the zero-size rectangle at the point. Built anew each call.
[[nodiscard]] std::map<std::string, FilmRect, std::less<>> anchors();

/// As `safeFrame.contains(rect)`.
[[nodiscard]] bool isInsideSafeFrame(const FilmRect& rect);

} // namespace FilmStage

} // namespace lyrewave
