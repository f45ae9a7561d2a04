#pragma once

#include "LyrewaveKit/Film/Direction/FilmHashing.h"

#include <string>

namespace lyrewave {

/// Title, artist and album of a track that plays or lands during a take. Every key is required in JSON.
struct FilmTrackWords {
    std::string title;
    std::string artist;
    std::string album;

    static void codingFields(auto& field, auto& self) {
        field("title", self.title);
        field("artist", self.artist);
        field("album", self.album);
    }
    bool operator==(const FilmTrackWords&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmTrackWords> : lyrewave::FilmHash<lyrewave::FilmTrackWords> {};
