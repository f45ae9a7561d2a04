/*
 * Builds cover paths by plain joining, with the album's key taken as it stands.
 */
#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"

namespace lyrewave {

std::string FilmAlbum::coverPath() const {
    return std::string(coversDirectory) + "/" + key + ".jpg";
}

std::filesystem::path FilmAlbum::coverURL(const std::filesystem::path& in) const {
    return in / "covers" / (key + ".jpg");
}

} // namespace lyrewave
