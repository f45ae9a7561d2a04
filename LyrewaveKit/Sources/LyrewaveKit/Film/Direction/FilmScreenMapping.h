#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"

namespace lyrewave {

/// Places the stage on a display, and converts between three spaces: stage points (origin at the stage's
/// top-left corner, y down), the window system's screen coordinates (origin at the main display's
/// bottom-left corner, y up) and the event system's global coordinates (origin at the main display's
/// top-left corner, y down).
class FilmScreenMapping {
public:
    /// Centres the 1280 x 720 stage on `center` and keeps it inside `bounds`, its origin rounded to whole
    /// points with halves away from zero. Where `bounds` is narrower or lower than the stage, its upper
    /// limit wins: the stage's right and top edges meet those of `bounds`.
    FilmScreenMapping(const FilmRect& bounds, const FilmRect& center, double mainDisplayHeight);

    /// In screen coordinates, y up; `x`, `y` are its bottom-left corner.
    [[nodiscard]] const FilmRect& stageFrame() const { return stageFrame_; }
    [[nodiscard]] double mainDisplayHeight() const { return mainDisplayHeight_; }

    [[nodiscard]] FilmPoint screenPoint(FilmPoint stage) const;
    [[nodiscard]] FilmPoint stagePointFromScreen(FilmPoint screen) const;
    [[nodiscard]] FilmPoint globalPoint(FilmPoint stage) const;
    [[nodiscard]] FilmPoint stagePointFromGlobal(FilmPoint global) const;
    [[nodiscard]] FilmRect screenRect(const FilmRect& stage) const;
    [[nodiscard]] FilmRect stageRectFromScreen(const FilmRect& screen) const;

    bool operator==(const FilmScreenMapping&) const = default;

private:
    [[nodiscard]] double top() const { return stageFrame_.y + stageFrame_.height; }

    FilmRect stageFrame_;
    double mainDisplayHeight_;
};

} // namespace lyrewave
