#pragma once

#include "LyrewaveKit/Film/Direction/FilmGeometry.h"
#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"

namespace lyrewave {

/// One widget window of a take: the shot's placement, and the window's frame in the window system's
/// screen coordinates (origin at the main display's bottom-left corner, y up).
struct FilmWidgetWindow {
    FilmWidgetPlacement placement;
    FilmRect frame;

    static void codingFields(auto& field, auto& self) {
        field("placement", self.placement);
        field("frame", self.frame);
    }
    bool operator==(const FilmWidgetWindow&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmWidgetWindow> : lyrewave::FilmHash<lyrewave::FilmWidgetWindow> {};
