/*
 * Fixes the stage's frame once, then converts by shifting x and, between y-up and y-down spaces,
 * mirroring y about the stage's top edge.
 */
#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"

#include "LyrewaveKit/Film/Direction/FilmStage.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

// With `bounds` and `center` both {0, 0, 1920, 1080} the origin is (320, 180). With a width of
// 1000 instead, x is first raised from -140 to 0, then lowered to 1000 - 1280 = -280.
FilmScreenMapping::FilmScreenMapping(const FilmRect& bounds, const FilmRect& center, double mainDisplayHeight)
    : mainDisplayHeight_(mainDisplayHeight) {
    // Not std::clamp: its bounds cross here, and then the upper one has to win.
    const double x = std::min(std::max(center.x + center.width * 0.5 - 640, bounds.x),
                              bounds.x + bounds.width - FilmStage::size.width);
    const double y = std::min(std::max(center.y + center.height * 0.5 - 360, bounds.y),
                              bounds.y + bounds.height - FilmStage::size.height);
    stageFrame_ = {std::round(x), std::round(y), FilmStage::size.width, FilmStage::size.height};
}

FilmPoint FilmScreenMapping::screenPoint(FilmPoint stage) const {
    return {stageFrame_.x + stage.x, top() - stage.y};
}

FilmPoint FilmScreenMapping::stagePointFromScreen(FilmPoint screen) const {
    return {screen.x - stageFrame_.x, top() - screen.y};
}

// Goes through screen coordinates: with a top edge at 900 and a main display 1080 high, stage y =
// 0 becomes 1080 - 900 = 180.
FilmPoint FilmScreenMapping::globalPoint(FilmPoint stage) const {
    return {stageFrame_.x + stage.x, mainDisplayHeight_ - (top() - stage.y)};
}

FilmPoint FilmScreenMapping::stagePointFromGlobal(FilmPoint global) const {
    return {global.x - stageFrame_.x, top() - (mainDisplayHeight_ - global.y)};
}

// A rectangle's origin changes corner as y flips, so its far edge is mirrored: y = 0 and height 50
// under a top of 900 give 850.
FilmRect FilmScreenMapping::screenRect(const FilmRect& stage) const {
    return {stageFrame_.x + stage.x, top() - (stage.y + stage.height), stage.width, stage.height};
}

FilmRect FilmScreenMapping::stageRectFromScreen(const FilmRect& screen) const {
    return {screen.x - stageFrame_.x, top() - (screen.y + screen.height), screen.width, screen.height};
}

} // namespace lyrewave
