#pragma once

#include "LyrewaveKit/Player/Model/Track.h"

namespace lyrewave {

/// Which transport controls make sense for a track.
struct PlaybackAffordances {
    /// Next and previous.
    bool canNavigate = true;
    bool canSeek = true;
    /// A progress bar.
    bool hasTimeline = true;
    /// Shuffle and repeat.
    bool canToggleQueueModes = true;
    /// The play/pause control stops rather than pauses.
    bool stopsInsteadOfPauses = false;

    static const PlaybackAffordances unrestricted;

    /// A live stream has no position to keep, so it can only be stopped; an advertisement cannot be
    /// skipped or seeked.
    [[nodiscard]] static PlaybackAffordances of(const std::optional<Track>& track) {
        if (!track)
            return {};
        if (track->isLiveStream)
            return {false, false, false, false, true};
        return {.canNavigate = !track->isAdvertisement, .canSeek = !track->isAdvertisement};
    }

    bool operator==(const PlaybackAffordances&) const = default;
};

inline constexpr PlaybackAffordances PlaybackAffordances::unrestricted{};

} // namespace lyrewave
