#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"
#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"
#include "LyrewaveKit/Film/Direction/FilmStage.h"

namespace lyrewave {

/// Where the stage sits on the screen. The three frames are in screen coordinates: origin at the main
/// display's bottom-left corner, y up. Every field is required in its JSON form.
struct FilmStagedRecord {
    FilmRect stageFrameCocoa;
    FilmRect screenFrame;
    FilmRect visibleFrame;
    double mainDisplayHeight = 0;
    FilmStagePlacement placement = FilmStagePlacement::center;

    FilmStagedRecord() = default;
    FilmStagedRecord(const FilmRect& stageFrameCocoa, const FilmRect& screenFrame,
                     const FilmRect& visibleFrame, double mainDisplayHeight,
                     FilmStagePlacement placement = FilmStagePlacement::center)
        : stageFrameCocoa(stageFrameCocoa),
          screenFrame(screenFrame),
          visibleFrame(visibleFrame),
          mainDisplayHeight(mainDisplayHeight),
          placement(placement) {}
    /// The stage frame and display height of `mapping`, placed at the centre.
    FilmStagedRecord(const FilmScreenMapping& mapping, const FilmRect& screenFrame,
                     const FilmRect& visibleFrame);

    /// The mapping that centres the stage on `stageFrameCocoa` and keeps it there.
    [[nodiscard]] FilmScreenMapping mapping() const;
    /// The frames with their origin at the main display's top-left corner, y down.
    [[nodiscard]] FilmRect stageFrameTopLeft() const;
    [[nodiscard]] FilmRect screenFrameTopLeft() const;

    static void codingFields(auto& field, auto& self) {
        field("stageFrameCocoa", self.stageFrameCocoa);
        field("screenFrame", self.screenFrame);
        field("visibleFrame", self.visibleFrame);
        field("mainDisplayHeight", self.mainDisplayHeight);
        field("placement", self.placement);
    }
    bool operator==(const FilmStagedRecord&) const = default;
};

} // namespace lyrewave
