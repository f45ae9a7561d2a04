#pragma once

#include "LyrewaveKit/Film/Staging/FilmTrackWords.h"
#include "Platform/Files/FileError.h"

namespace lyrewave {

/// What the widgets of a take show as playing: the track's words and the cover image's file.
struct FilmNowPlaying {
    FilmTrackWords words;
    Path cover;

    bool operator==(const FilmNowPlaying&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmNowPlaying> {
    std::size_t operator()(const lyrewave::FilmNowPlaying& value) const {
        lyrewave::FilmHasher hasher;
        hasher.add(value.words);
        hasher.add(value.cover.native());
        return static_cast<std::size_t>(hasher.value());
    }
};
