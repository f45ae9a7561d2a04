#pragma once

#include "LyrewaveKit/LastFm/LastFmModels.h"
#include "LyrewaveKit/LastFm/LastFmPeriod.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <map>
#include <vector>

namespace lyrewave {

/// A Last.fm account's data as saved in the folder "data" of a film data directory, in the shared
/// models. Image URLs are never filled.
struct FilmLastFmData {
    LastFmUserInfo userInfo;
    std::int64_t lovedTracksCount = 0;
    /// In file order, tracks playing now included.
    std::vector<LastFmRecentTrack> recentTracks;
    /// Only the periods with a saved file.
    std::map<LastFmPeriod, std::vector<LastFmAlbum>> topAlbums;

    /// Reads the saved answers anew, stopping at the first failure: `FilmDataError` `unreadable` for a
    /// missing profile, `malformed` for a file that is there but not a JSON object (or a profile without
    /// a user and its name). The other files are optional.
    [[nodiscard]] static FilmLastFmData load(const Path& from);

    /// The first `limit` albums of the period; a negative limit gives none.
    [[nodiscard]] std::vector<LastFmAlbum> topAlbumsFor(LastFmPeriod period, std::int64_t limit) const;

    bool operator==(const FilmLastFmData&) const = default;
};

} // namespace lyrewave
