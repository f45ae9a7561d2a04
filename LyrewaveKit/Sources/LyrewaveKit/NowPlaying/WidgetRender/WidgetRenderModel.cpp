/*
 * Derives what a card draws from one held player state, without changing it. The duration is the
 * gate for everything timed: the progress fraction and the timer interval both start from it, so a
 * track without a usable length has neither. Without a track the texts are none and the track's
 * flags false.
 */
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"

#include <limits>

namespace lyrewave {

WidgetRenderModel WidgetRenderModel::placeholder(WidgetTheme theme) {
    return {LyrewavePlayerState::empty(), std::nullopt, theme};
}

std::optional<std::string> WidgetRenderModel::title() const {
    if (!state_.track)
        return std::nullopt;
    return state_.track->title;
}

std::optional<std::string> WidgetRenderModel::artist() const {
    if (!state_.track || state_.track->isAdvertisement)
        return std::nullopt;
    return state_.track->artist;
}

std::optional<std::string> WidgetRenderModel::album() const {
    if (!state_.track)
        return std::nullopt;
    return state_.track->album;
}

bool WidgetRenderModel::isAdvertisement() const {
    return state_.track && state_.track->isAdvertisement;
}

bool WidgetRenderModel::isLiveStream() const {
    return state_.track && state_.track->isLiveStream;
}

bool WidgetRenderModel::isPlaying() const {
    return state_.playerState == XPCPlayerState::playing;
}

bool WidgetRenderModel::isLoved() const {
    // An explicit false from the player ends here too, even when the track says loved; only a
    // missing flag asks the track.
    if (state_.isLoved)
        return *state_.isLoved;
    return state_.track && state_.track->isLoved.value_or(false);
}

XPCRepeatMode WidgetRenderModel::repeatMode() const {
    return state_.repeatMode.value_or(XPCRepeatMode::off);
}

std::optional<double> WidgetRenderModel::duration() const {
    if (!state_.track || !state_.track->duration)
        return std::nullopt;
    // NaN fails the comparison as well.
    if (!(*state_.track->duration > 0))
        return std::nullopt;
    return state_.track->duration;
}

std::optional<double> WidgetRenderModel::progressFraction() const {
    const std::optional<double> length = duration();
    if (!length)
        return std::nullopt;
    // At position 30 of 120 this is 0.25; 130 of 120 is cut to 1, and a position of -5 gives 0.
    const double fraction = position() / *length;
    if (!(fraction >= 0))
        return 0.0;
    return std::min(fraction, 1.0);
}

std::optional<DateInterval> WidgetRenderModel::timerInterval() const {
    const std::optional<double> length = duration();
    if (!length)
        return std::nullopt;
    // With a time stamp of 1000 s, position 30 and length 200, the interval runs from 970 to 1170,
    // so the time stamp itself falls 30 s in.
    const Date start = state_.timestamp - position();
    return DateInterval{start, start + *length};
}

std::optional<QImage> WidgetRenderModel::artworkImage() const {
    // The upper bound keeps the cast to int below from overflowing.
    if (!artworkData_ || artworkData_->size() > std::numeric_limits<int>::max())
        return std::nullopt;
    // Qt's reader refuses a picture that would take more than its allocation limit.
    QImage image;
    // No format is passed, so Qt tells it from the bytes themselves.
    if (!image.loadFromData(artworkData_->data(), static_cast<int>(artworkData_->size())))
        return std::nullopt;
    return image;
}

} // namespace lyrewave
