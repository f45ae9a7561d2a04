#pragma once

#include <string>

namespace lyrewave {

/// Title, artist and album of a track that plays or lands during a take.
struct FilmTrackWords {
    std::string title;
    std::string artist;
    std::string album;

    bool operator==(const FilmTrackWords&) const = default;
};

} // namespace lyrewave
