/*
 * Turns the model, the display settings, a card size and a moment into plain values for the card
 * to draw. `of` sets the title by size; the small card is finished there, while the others go on
 * to the bar, the times and the controls. Album, love, time row, shuffle and repeat are filled in
 * for the large card alone.
 */
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingContent.h"

#include "LyrewaveKit/NowPlaying/Layout/ClockDigits.h"

#include <algorithm>

namespace lyrewave {

namespace {

[[nodiscard]] std::string titleText(const WidgetRenderModel& model, const NowPlayingLabels& labels) {
    // The order of the tests matters: the title is dereferenced once a track is known to be there
    // and not to be an advertisement.
    if (!model.hasTrack())
        return labels.idle;
    if (model.isAdvertisement())
        return labels.advertisement;
    return *model.title();
}

/// Elapsed and remaining texts: running ones while a track of some length plays, else still ones.
[[nodiscard]] NowPlayingTimeRow timeRowOf(const WidgetRenderModel& model, WidgetTimeDisplay display,
                                          Date now) {
    const LyrewavePlayerState& state = model.state();
    const std::optional<double> duration = model.duration();
    const bool showsElapsed = display == WidgetTimeDisplay::elapsed || display == WidgetTimeDisplay::both;
    const bool showsRemaining = display == WidgetTimeDisplay::remaining || display == WidgetTimeDisplay::both;
    NowPlayingTimeRow row;
    if (model.isPlaying() && duration) {
        // Relies on the model giving an interval whenever a track with a duration plays. At 75 s
        // past its start, with a duration of 200, the texts are 1:15 and 2:05; at 210 s the clamp
        // gives 3:20 and 0:00.
        const DateInterval interval = *model.timerInterval();
        // A timer's text stays within its interval.
        const double elapsed = std::clamp(now - interval.start, 0.0, *duration);
        if (showsElapsed)
            row.elapsed = ClockDigits::running(elapsed);
        if (showsRemaining)
            row.remaining = ClockDigits::running(*duration - elapsed);
        return row;
    }
    if (showsElapsed)
        row.elapsed = ClockDigits::elapsed(state.playerPosition);
    // Paused at 75 of 200 s this reads -2:05, with the minus that the running text lacks. Without
    // a duration it stays unset.
    if (showsRemaining && duration)
        row.remaining = ClockDigits::remaining(*duration - state.playerPosition);
    return row;
}

} // namespace

NowPlayingContent NowPlayingContent::of(const WidgetRenderModel& model, const WidgetDisplayConfig& config,
                                        NowPlayingSize size, const NowPlayingLabels& labels, Date now) {
    NowPlayingContent content;
    // The track test also guards the dereference of `track` for the artist below.
    const bool showsArtist = config.showArtist && model.hasTrack() && !model.isAdvertisement();
    switch (size) {
    case NowPlayingSize::small:
        // The last two values are the opacity and the line limit: this is the one title that may
        // take two lines.
        content.title = {titleText(model, labels), TextStyle::subheadline, true, 1, 2};
        // Leaves the bar off and the transport empty, whatever the settings ask for.
        return content;
    case NowPlayingSize::medium:
        content.title = {titleText(model, labels), TextStyle::headline, true, 1, 1};
        if (showsArtist)
            content.artist =
                NowPlayingText{model.state().track->artist, TextStyle::subheadline, false, 0.85, 1};
        break;
    case NowPlayingSize::large:
        content.title = {titleText(model, labels), TextStyle::title3, true, 1, 1};
        if (showsArtist)
            content.artist = NowPlayingText{model.state().track->artist, TextStyle::headline, false, 0.85, 1};
        if (config.showAlbum && model.album())
            content.album = NowPlayingText{*model.album(), TextStyle::subheadline, false, 0.7, 1};
        if (config.controls == WidgetControlsLevel::full && model.capabilities().canLove)
            content.love = PlayerControls::Love{model.isLoved()};
        break;
    }

    content.showsBar = config.showProgress;
    // The row can be set and yet hold no text, as when the remaining time is wanted but no
    // duration is known.
    if (size == NowPlayingSize::large && config.showProgress &&
        config.timeDisplay != WidgetTimeDisplay::none && !model.isLiveStream())
        content.timeRow = timeRowOf(model, config.timeDisplay, now);

    if (config.controls != WidgetControlsLevel::none) {
        const bool live = model.isLiveStream();
        // A live stream leaves a single button in the cluster.
        if (!live)
            content.transport.emplace_back(PlayerControls::Previous{});
        content.transport.emplace_back(PlayerControls::PlayPause{model.isPlaying(), live});
        if (!live)
            content.transport.emplace_back(PlayerControls::Next{});
        if (size == NowPlayingSize::large && config.controls == WidgetControlsLevel::full) {
            content.shuffle = PlayerControls::Shuffle{model.shuffleEnabled()};
            content.repeat = PlayerControls::RepeatMode{model.repeatMode()};
        }
    }
    return content;
}

} // namespace lyrewave
