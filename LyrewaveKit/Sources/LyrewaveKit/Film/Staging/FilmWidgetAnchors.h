#pragma once

#include "LyrewaveKit/Film/Direction/FilmAnchor.h"
#include "LyrewaveKit/Film/Direction/FilmGeometry.h"
#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"
#include "LyrewaveKit/Film/Direction/FilmShot.h"

#include <optional>
#include <string>
#include <vector>

/// The anchors that the widget helper measures in its pages, and how it measures them.
namespace lyrewave::FilmWidgetAnchors {

/// The shot's measured anchors that name an element of a widget's page, in order; the app measures the
/// others.
[[nodiscard]] std::vector<FilmAnchor> anchors(const FilmShot& shot);

/// The bundle whose page holds the anchor; nothing for stage, widget frame and app anchors.
[[nodiscard]] std::optional<std::string> bundle(std::string_view anchorName);

/// The anchor's selector, and for a GenreTrends band label the matching legend item after it.
[[nodiscard]] std::vector<std::string> selectors(const FilmAnchor& anchor);

/// A script whose result is [left, top, width, height] of the first element, by the selectors in order,
/// that has a width and a height; null when none has.
[[nodiscard]] std::string script(const std::vector<std::string>& selectors);

/// A rectangle measured in a page, its origin at the top left of `windowFrame` (screen coordinates,
/// y up), in stage points.
[[nodiscard]] FilmRect stageRect(const FilmRect& pageRect, const FilmRect& windowFrame,
                                 const FilmScreenMapping& mapping);

} // namespace lyrewave::FilmWidgetAnchors
