/*
 * Completes the words of a script's albums from a JSON catalogue, and separately derives the file
 * name under which the image of a URL is kept.
 */
#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"

#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Crypto/Digest.h"
#include "Platform/Files/Files.h"
#include "Platform/Http/WebURL.h"

#include <algorithm>
#include <array>

namespace lyrewave {

FilmAlbumCatalog FilmAlbumCatalog::load(const Path& from) {
    const Path file = from / relativePath;
    const auto bytes = Files::tryRead(file);
    if (!bytes)
        throw FilmDataError(FilmDataError::Kind::unreadable, file.string());
    const auto entries = JsonDecoder{}.tryDecode<std::map<std::string, Words>>(*bytes);
    if (!entries)
        throw FilmDataError(FilmDataError::Kind::malformed, file.string());
    return {*entries};
}

FilmAlbum FilmAlbumCatalog::resolved(const FilmAlbum& album) const {
    FilmAlbum result = album;
    // An unknown key is no error in itself: an album that brings all its own words needs no entry.
    if (const auto found = entries.find(album.key); found != entries.end()) {
        if (!result.title)
            result.title = found->second.title;
        if (!result.artist)
            result.artist = found->second.artist;
        if (!result.album)
            result.album = found->second.album;
    }
    // Checked after the filling, so callers such as `FilmHelperStaging::nowPlaying` can
    // dereference the three words without testing them.
    if (!result.hasWords())
        throw FilmDataError(FilmDataError::Kind::missingAlbumWords, album.key);
    return result;
}

std::string filmImageFileName(std::string_view url) {
    // Hashes the URL as given, query included, so two URLs that differ only there get different
    // names.
    const std::string digest = Digest::hexadecimal(Digest::sha1(asBytes(url)));
    std::string extension;
    if (const auto parsed = WebURL::parse(url)) {
        const std::string path = parsed->path();
        // Only the last path component is searched, so "/v1.2/cover" has no extension. Without a
        // slash, `rfind` gives npos, and adding 1 wraps it to 0, which keeps the whole path.
        const std::string_view component = std::string_view(path).substr(path.rfind('/') + 1);
        if (const auto dot = component.rfind('.'); dot != std::string_view::npos) {
            extension = Text::asciiLowercased(component.substr(dot + 1));
        }
    }
    // A URL that does not parse and a path without an extension both arrive here with an empty
    // text and end as "jpg".
    constexpr std::array<std::string_view, 5> kept = {"jpg", "jpeg", "png", "gif", "webp"};
    if (std::ranges::find(kept, extension) == kept.end())
        extension = "jpg";
    return digest + "." + extension;
}

} // namespace lyrewave
