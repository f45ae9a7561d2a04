#pragma once

#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"
#include "Platform/Files/FileError.h"

#include <map>
#include <string>
#include <string_view>

namespace lyrewave {

/// The words of the film's albums by key, from "covers/albums.json" of a film data directory: one object
/// whose members are album keys, each an object of the texts "artist", "album" and "title".
struct FilmAlbumCatalog {
    struct Words {
        std::string artist;
        std::string album;
        std::string title;

        static void codingFields(auto& field, auto& self) {
            field("artist", self.artist);
            field("album", self.album);
            field("title", self.title);
        }
        bool operator==(const Words&) const = default;
    };

    static constexpr std::string_view relativePath = "covers/albums.json";

    std::map<std::string, Words> entries;

    /// Throws `FilmDataError`: `unreadable` or `malformed` with the file's path.
    [[nodiscard]] static FilmAlbumCatalog load(const Path& from);

    /// The album with every word it lacks taken from its entry; the script's own words win. Throws
    /// `FilmDataError::Kind::missingAlbumWords` when a word is still missing.
    [[nodiscard]] FilmAlbum resolved(const FilmAlbum& album) const;

    bool operator==(const FilmAlbumCatalog&) const = default;
};

/// The name of the file in "data/images" that holds the image of `url`: the SHA-1 of its bytes in hex,
/// ".", and the extension of its path when that is jpg, jpeg, png, gif or webp in any case, else "jpg".
[[nodiscard]] std::string filmImageFileName(std::string_view url);

} // namespace lyrewave
