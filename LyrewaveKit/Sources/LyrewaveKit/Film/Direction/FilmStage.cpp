/*
 * Maps the nine named stage points to coordinates on the 1280 x 720 canvas, with y growing
 * downward, and tabulates them as zero-size rectangles by name. A separate check tells whether a
 * rectangle fits the safe frame.
 */
#include "LyrewaveKit/Film/Direction/FilmStage.h"

namespace lyrewave {

FilmPoint point(FilmStagePoint stagePoint) {
    switch (stagePoint) {
    case FilmStagePoint::center:
        return {640, 360};
    case FilmStagePoint::top:
        return {640, 0};
    case FilmStagePoint::bottom:
        return {640, 720};
    case FilmStagePoint::left:
        return {0, 360};
    case FilmStagePoint::right:
        return {1280, 360};
    case FilmStagePoint::topLeft:
        return {0, 0};
    case FilmStagePoint::topRight:
        return {1280, 0};
    case FilmStagePoint::bottomLeft:
        return {0, 720};
    case FilmStagePoint::bottomRight:
        return {1280, 720};
    }
    // Reached only by a value outside the nine enumerators.
    return {};
}

namespace FilmStage {

std::map<std::string, FilmRect, std::less<>> anchors() {
    std::map<std::string, FilmRect, std::less<>> table;
    for (const FilmStagePoint stagePoint : allCases<FilmStagePoint>()) {
        const FilmPoint at = point(stagePoint);
        table.emplace("stage." + std::string(rawValue(stagePoint)), FilmRect{at.x, at.y, 0, 0});
    }
    return table;
}

bool isInsideSafeFrame(const FilmRect& rect) {
    // Touching an edge counts as inside. The safe frame spans about x 117.1 to 1162.9, so a
    // rectangle at x 100 fails however narrow it is.
    return rect.x >= safeFrame.x && rect.x + rect.width <= safeFrame.maxX() && rect.y >= 0 &&
           rect.y + rect.height <= 720;
}

} // namespace FilmStage

} // namespace lyrewave
