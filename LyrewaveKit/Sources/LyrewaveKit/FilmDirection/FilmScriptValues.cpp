/*
 * Joins the covers directory, the album's key and ".jpg" into a path.
 */
#include "LyrewaveKit/FilmDirection/FilmScriptValues.h"

namespace lyrewave {

std::string FilmAlbum::coverPath() const {
    return std::string(coversDirectory) + "/" + key + ".jpg";
}

} // namespace lyrewave
