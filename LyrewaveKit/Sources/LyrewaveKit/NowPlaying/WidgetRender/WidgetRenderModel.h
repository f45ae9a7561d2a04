#pragma once

#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"

#include <QImage>

namespace lyrewave {

/// The seconds of a track laid out on the wall clock: where it began and where it ends.
struct DateInterval {
    Date start;
    Date end;
    bool operator==(const DateInterval&) const = default;
};

/// What one now-playing card is drawn from, and how the card reads it. Every derived value is worked
/// out again on each call.
class WidgetRenderModel {
public:
    WidgetRenderModel(LyrewavePlayerState state, std::optional<Bytes> artworkData, WidgetTheme theme)
        : state_(std::move(state)), artworkData_(std::move(artworkData)), theme_(theme) {}

    /// Nothing playing: the empty player state and no artwork.
    [[nodiscard]] static WidgetRenderModel placeholder(WidgetTheme theme);

    [[nodiscard]] const LyrewavePlayerState& state() const { return state_; }
    [[nodiscard]] const std::optional<Bytes>& artworkData() const { return artworkData_; }
    [[nodiscard]] const WidgetTheme& theme() const { return theme_; }

    [[nodiscard]] bool hasTrack() const { return state_.track.has_value(); }
    [[nodiscard]] std::optional<std::string> title() const;
    /// None for an advertisement, whose artist is the player's name.
    [[nodiscard]] std::optional<std::string> artist() const;
    [[nodiscard]] std::optional<std::string> album() const;
    [[nodiscard]] bool isAdvertisement() const;
    [[nodiscard]] bool isLiveStream() const;
    [[nodiscard]] bool isPlaying() const;
    /// The player's flag wins over the track's; false when neither has one.
    [[nodiscard]] bool isLoved() const;
    [[nodiscard]] bool shuffleEnabled() const { return state_.shuffleEnabled; }
    /// `off` when the player reports none.
    [[nodiscard]] XPCRepeatMode repeatMode() const;
    [[nodiscard]] const XPCPlayerCapabilities& capabilities() const { return state_.capabilities; }
    [[nodiscard]] std::optional<XPCPlayerType> playerType() const { return state_.playerType; }
    /// As stored: not advanced by the time since the state's time stamp.
    [[nodiscard]] double position() const { return state_.playerPosition; }
    /// Only a duration above 0: none, 0, a negative one and NaN all read as none.
    [[nodiscard]] std::optional<double> duration() const;
    /// The position over the duration, held to 0...1, NaN reading as 0; none without a duration.
    [[nodiscard]] std::optional<double> progressFraction() const;
    /// From the time stamp less the position to that plus the duration, whether playing or not; none
    /// without a duration.
    [[nodiscard]] std::optional<DateInterval> timerInterval() const;
    /// None without artwork, or when its bytes hold no picture.
    [[nodiscard]] std::optional<QImage> artworkImage() const;

private:
    LyrewavePlayerState state_;
    std::optional<Bytes> artworkData_;
    WidgetTheme theme_;
};

} // namespace lyrewave
