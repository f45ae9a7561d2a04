/*
 * Converts a staged record to and from a screen mapping, and flips its frames from y up to y down.
 * The flips are computed on demand from the stored frames.
 */
#include "LyrewaveKit/Film/Staging/FilmStagedRecord.h"

namespace lyrewave {

namespace {

// y + height is the upper edge when y points up. On a display 1000 high, a frame at y 100 with
// height 300 gets y 600.
FilmRect topLeft(const FilmRect& frame, double mainDisplayHeight) {
    const double bottom = frame.y + frame.height;
    return {frame.x, mainDisplayHeight - bottom, frame.width, frame.height};
}

} // namespace

FilmStagedRecord::FilmStagedRecord(const FilmScreenMapping& mapping, const FilmRect& screenFrame,
                                   const FilmRect& visibleFrame)
    : FilmStagedRecord(mapping.stageFrame(), screenFrame, visibleFrame, mapping.mainDisplayHeight()) {}

FilmScreenMapping FilmStagedRecord::mapping() const {
    return FilmScreenMapping(stageFrameCocoa, stageFrameCocoa, mainDisplayHeight);
}

FilmRect FilmStagedRecord::stageFrameTopLeft() const {
    return topLeft(stageFrameCocoa, mainDisplayHeight);
}

FilmRect FilmStagedRecord::screenFrameTopLeft() const {
    return topLeft(screenFrame, mainDisplayHeight);
}

} // namespace lyrewave
