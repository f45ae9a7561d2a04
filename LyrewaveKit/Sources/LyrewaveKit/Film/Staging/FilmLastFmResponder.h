#pragma once

#include "LyrewaveKit/Film/Staging/FilmTrackWords.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "Platform/Base/Date.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace lyrewave {

/// Answers widget pages' Last.fm calls and image loads from a film data directory, so that nothing of a
/// take reaches the network. Answers are the saved documents in their Last.fm shape, cut to the page's
/// limit, with the scrobbles landed during the take at the head of the recent tracks and in the counts.
///
/// Shared by reference; every operation may be called from any thread. Each answer reads its file anew.
class FilmLastFmResponder {
public:
    /// Looks at no disk.
    explicit FilmLastFmResponder(const Path& dataDirectory);

    /// Never fails: what it cannot answer gets "network" and "film: no saved answer for " with the method
    /// and the sorted parameters. A period that is not one of Last.fm's six is refused before any file is
    /// looked for.
    [[nodiscard]] LastFmPassthroughResponse respond(const LastFmCallRequest& request) const;
    /// The cached file named by `filmImageFileName`, or "network" and "film: image not cached".
    [[nodiscard]] LastFmPassthroughResponse image(const LastFmImageRequest& request) const;
    /// Records a scrobble at `at`, cut to whole seconds; a date that is not finite or not within 64-bit
    /// seconds is not recorded.
    void land(const FilmTrackWords& words, Date at);
    /// The latest "uts" of the saved recent tracks that reads as finite decimal text; landed scrobbles do
    /// not count.
    [[nodiscard]] std::optional<Date> newestSavedScrobbleDate() const;

    [[nodiscard]] const Path& directory() const { return directory_; }

private:
    struct Landed {
        FilmTrackWords words;
        std::int64_t uts = 0;
    };

    [[nodiscard]] std::vector<Landed> landedCopy() const;

    Path directory_;
    mutable std::mutex lock_;
    std::vector<Landed> landed_;
};

} // namespace lyrewave
