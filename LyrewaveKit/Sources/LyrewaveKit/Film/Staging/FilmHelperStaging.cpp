/*
 * Places a shot's widgets on the screen and gathers the words and cover that they show as playing.
 */
#include "LyrewaveKit/Film/Staging/FilmHelperStaging.h"

#include "LyrewaveKit/Film/Staging/FilmDataError.h"

#include <filesystem>

namespace lyrewave::FilmHelperStaging {

std::vector<FilmWidgetWindow> windows(const FilmShot& shot, const FilmScreenMapping& mapping) {
    std::vector<FilmWidgetWindow> result;
    const FilmRect& stage = mapping.stageFrame();
    for (const FilmWidgetPlacement& placement : shot.widgets()) {
        const FilmRect& frame = placement.frame;
        // Stage frames measure y down from the top, the screen up from the bottom. For a stage at
        // y 100, 720 high, the top is 820; a widget at y 50, 200 high, has its bottom at 250 and
        // lands at y 570.
        const double top = stage.y + stage.height;
        const double bottom = frame.y + frame.height;
        result.push_back({placement, {stage.x + frame.x, top - bottom, frame.width, frame.height}});
    }
    return result;
}

FilmNowPlaying nowPlaying(const FilmAlbum& album, const FilmAlbumCatalog& catalog,
                          const Path& dataDirectory) {
    // Resolved first, so missing words are reported before a missing cover.
    const FilmAlbum resolved = catalog.resolved(album);
    Path cover = album.coverURL(dataDirectory);
    // With an error code `exists` does not throw on a file system error; a path that cannot be
    // examined counts as a missing cover.
    std::error_code error;
    if (!std::filesystem::exists(cover, error))
        throw FilmDataError(FilmDataError::Kind::missingCover, cover.string());
    return {{*resolved.title, *resolved.artist, *resolved.album}, std::move(cover)};
}

} // namespace lyrewave::FilmHelperStaging
