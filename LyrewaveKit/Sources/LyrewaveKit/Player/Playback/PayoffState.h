#pragma once

#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/Track.h"

#include <variant>

namespace lyrewave {

namespace PayoffCase {

struct TrackInfo {
    std::string title;
    std::string artist;
    std::optional<Bytes> artworkData;
    bool operator==(const TrackInfo&) const = default;
};

struct Playing {
    TrackInfo track;
    bool operator==(const Playing&) const = default;
};

struct Paused {
    TrackInfo track;
    bool operator==(const Paused&) const = default;
};

struct Idle {
    bool operator==(const Idle&) const = default;
};

} // namespace PayoffCase

/// A player state and its track folded into playing, paused or idle.
struct PayoffState : std::variant<PayoffCase::Playing, PayoffCase::Paused, PayoffCase::Idle> {
    using variant::variant;
    using TrackInfo = PayoffCase::TrackInfo;

    /// Without permission to ask the player, or without a track, there is nothing to show.
    [[nodiscard]] static PayoffState derive(PlayerState playerState, const std::optional<Track>& track,
                                            bool permissionDenied) {
        if (permissionDenied || !track)
            return PayoffCase::Idle{};
        TrackInfo info{track->title, track->artist, track->artworkData};
        switch (playerState) {
        case PlayerState::playing:
        case PlayerState::fastForwarding:
        case PlayerState::rewinding:
            return PayoffCase::Playing{std::move(info)};
        case PlayerState::paused:
            return PayoffCase::Paused{std::move(info)};
        case PlayerState::unknown:
        case PlayerState::stopped:
            break;
        }
        return PayoffCase::Idle{};
    }
};

} // namespace lyrewave
