#pragma once

#include "LyrewaveKit/Film/Direction/FilmScreenMapping.h"
#include "LyrewaveKit/Film/Direction/FilmShot.h"
#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"
#include "LyrewaveKit/Film/Staging/FilmNowPlaying.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetWindow.h"

#include <vector>

/// What the widget helper stages for a shot that shows widgets: its windows on the screen and what they
/// show as playing.
namespace lyrewave::FilmHelperStaging {

/// One window a placement, in the shot's order, each at its stage frame moved onto the mapping's stage
/// frame, y turned up, without rounding. None for a shot of another surface.
[[nodiscard]] std::vector<FilmWidgetWindow> windows(const FilmShot& shot, const FilmScreenMapping& mapping);

/// The album's words completed from the catalogue, and its cover "covers/<key>.jpg" in the data folder.
/// Throws `FilmDataError`: `missingAlbumWords` with the key, or `missingCover` with the cover's path
/// when no file lies there.
[[nodiscard]] FilmNowPlaying nowPlaying(const FilmAlbum& album, const FilmAlbumCatalog& catalog,
                                        const Path& dataDirectory);

} // namespace lyrewave::FilmHelperStaging
