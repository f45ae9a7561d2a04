/*
 * Folds each state from the main app into observable fields and returns one log line of what
 * differed. `apply` compares the incoming state with the fields before overwriting them, so its
 * order matters: the track's identity comes first, the play state near the end. The local edits
 * write the same fields at once; love and volume also set a deadline, until which `apply` leaves
 * that field alone. Nothing ticks between states: `position` works out the time from the anchor,
 * the play state and the duration.
 */
#include "AddOnKit/Player/PlayerModel.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

namespace {

constexpr char unitSeparator = '\x1F';

// The separator keeps neighbouring fields apart: title "ab" with artist "c" differs from "a" with
// "bc". A missing album counts the same as an empty one, and no track gives the empty string that
// `clear` also sets.
[[nodiscard]] std::string identity(const std::optional<XPCTrack>& track) {
    if (!track)
        return {};
    return track->title + unitSeparator + track->artist + unitSeparator + track->album.value_or("");
}

[[nodiscard]] std::string_view name(XPCPlayerState state) {
    switch (state) {
    case XPCPlayerState::unknown:
        return "unknown";
    case XPCPlayerState::stopped:
        return "stopped";
    case XPCPlayerState::playing:
        return "playing";
    case XPCPlayerState::paused:
        return "paused";
    }
    return "unknown";
}

[[nodiscard]] std::string heartHiddenReason(const LyrewavePlayerState& state) {
    if (!state.track)
        return "no track";
    if (state.track->isAdvertisement)
        return "advertisement";
    if (!state.playerType)
        return "player unknown";
    return state.playerType == XPCPlayerType::spotify ? "player spotify" : "player appleMusic";
}

[[nodiscard]] bool sameBytes(const std::optional<Bytes>& a, const std::optional<Bytes>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

PlayerModel::PlayerModel(Now now) : now_(std::move(now)) {}

void PlayerModel::setPixelsPerPoint(double pixelsPerPoint) {
    // Compares the decode sizes, not the scales, so a new scale that leads to the same size
    // decodes nothing. The kept bytes allow a new decode without waiting for another state.
    const bool takesOtherPixels =
        DecodedImage::shortestSideFor(pixelsPerPoint) != DecodedImage::shortestSideFor(pixelsPerPoint_);
    pixelsPerPoint_ = pixelsPerPoint;
    if (takesOtherPixels && lastArtworkData_)
        artwork_.set(DecodedImage::decode(*lastArtworkData_, pixelsPerPoint_));
}

std::optional<PlayerModel::Change> PlayerModel::apply(const LyrewavePlayerState& state) {
    std::vector<std::string> pieces;
    std::optional<TrackText> newTrack;
    const std::optional<XPCTrack>& track = state.track;
    const bool willPlay = state.playerState == XPCPlayerState::playing;

    bool mayKeepAnchor = false;
    // Keeping the anchor needs the same track playing both before and after; `isPlaying_` still
    // holds the old value here.
    if (std::string id = identity(track); id == trackID_.get()) {
        mayKeepAnchor = willPlay && isPlaying_.get();
    } else {
        pieces.emplace_back(track ? "track changed" : "no track");
        if (track)
            newTrack = TrackText{track->title, track->artist};
        trackID_.set(std::move(id));
        title_.set(track ? track->title : "");
        artist_.set(track ? track->artist : "");
    }

    if (willPlay != isPlaying_.get())
        pieces.push_back(willPlay ? "playing" : "not playing (" + std::string(name(state.playerState)) + ")");

    const bool willBeVisible = track && (state.playerState == XPCPlayerState::playing ||
                                         state.playerState == XPCPlayerState::paused);
    if (willBeVisible != isVisible_.get())
        pieces.emplace_back(willBeVisible ? "card visible" : "card hidden");

    const std::optional<Bytes> noBytes;
    const std::optional<Bytes>& bytes = track ? track->artworkData : noBytes;
    // Bytes are compared before decoding, so a repeated state with the same artwork costs no
    // decode and leaves `artworkID_` alone. Bytes that fail to decode are remembered too, and are
    // not tried again on the next equal state.
    if (!sameBytes(bytes, lastArtworkData_)) {
        lastArtworkData_ = bytes;
        artwork_.set(bytes ? DecodedImage::decode(*bytes, pixelsPerPoint_) : std::nullopt);
        artworkID_.set(artworkID_.get() + 1);
        if (!bytes)
            pieces.emplace_back("artwork none");
        else
            pieces.push_back("artwork " + std::to_string(bytes->size()) + " B" +
                             (artwork_.get() ? "" : " (undecodable)"));
    }

    const bool heart = track && !track->isAdvertisement && state.playerType == XPCPlayerType::appleMusic;
    if (heart != showsHeart_.get())
        pieces.push_back(heart ? "heart shown" : "heart hidden (" + heartHiddenReason(state) + ")");
    showsHeart_.set(heart);

    const Date now = now_();
    // The state's own flag wins over the track's; with neither, the track counts as not loved.
    const bool loved = state.isLoved.value_or(track && track->isLoved.value_or(false));
    if (now >= lovedGraceUntil_ && loved != isLoved_.get()) {
        pieces.emplace_back(loved ? "loved" : "not loved");
        isLoved_.set(loved);
    }

    if (!isDraggingVolume_.get() && now >= volumeGraceUntil_) {
        // Clamped while still 64 bits wide, so the narrowing cannot wrap: 130 becomes 100.
        const int volume = static_cast<int>(std::clamp<std::int64_t>(state.volume, 0, 100));
        if (volume != volume_.get()) {
            pieces.push_back("volume " + std::to_string(volume));
            volume_.set(volume);
        }
    }

    isLiveStream_.set(track && track->isLiveStream);
    const bool hasDuration = track && !isLiveStream_.get() && track->duration && *track->duration > 0 &&
                             std::isfinite(*track->duration);
    duration_.set(hasDuration ? track->duration : std::nullopt);

    const double reported = state.playerPosition;
    // Uses the old anchor and play state, hence before `isPlaying_` is set. With an anchor of 10 s
    // at time 100, a state stamped 105 extrapolates to 15: a report of 15.8 keeps the anchor, 17
    // replaces it. The negated comparison also replaces it when the difference is NaN.
    const double extrapolated = position(state.timestamp);
    if (!mayKeepAnchor || !(std::abs(reported - extrapolated) < positionTolerance))
        anchor_.set({reported, state.timestamp});

    isPlaying_.set(willPlay);
    isVisible_.set(willBeVisible);

    if (pieces.empty())
        return std::nullopt;
    std::string summary;
    for (const std::string& piece : pieces)
        summary += (summary.empty() ? "" : ", ") + piece;
    return Change{std::move(summary), std::move(newTrack)};
}

std::optional<std::string> PlayerModel::clear() {
    const bool hadSomething = isVisible_.get() || !trackID_.get().empty();
    isVisible_.set(false);
    isPlaying_.set(false);
    trackID_.set("");
    title_.set("");
    artist_.set("");
    showsHeart_.set(false);
    isLoved_.set(false);
    isLiveStream_.set(false);
    duration_.set(std::nullopt);
    if (lastArtworkData_ || artwork_.get()) {
        artwork_.set(std::nullopt);
        lastArtworkData_.reset();
        artworkID_.set(artworkID_.get() + 1);
    }
    // The old date stays, so clearing twice sets an equal anchor and observers hear nothing the
    // second time.
    anchor_.set({0, anchor_.get().date});
    if (!hadSomething)
        return std::nullopt;
    return "cleared (Lyrewave unreachable or quit), card hidden";
}

double PlayerModel::position(Date date) const {
    const Anchor& anchor = anchor_.get();
    double elapsed = 0;
    if (isPlaying_.get()) {
        elapsed = date - anchor.date;
        if (!(elapsed > 0))
            elapsed = 0;
    }
    double position = anchor.position + elapsed;
    if (const auto& duration = duration_.get(); duration && position > *duration)
        position = *duration;
    return position > 0 ? position : 0;
}

void PlayerModel::togglePlayPause() {
    const Date now = now_();
    // Taken before the flip, as `position` depends on `isPlaying_`: pausing a long track 12 s
    // after an anchor at 30 freezes it at 42, and resuming counts on from there.
    anchor_.set({position(now), now});
    isPlaying_.set(!isPlaying_.get());
}

void PlayerModel::toggleLove() {
    isLoved_.set(!isLoved_.get());
    lovedGraceUntil_ = now_() + lovedGraceTime;
}

void PlayerModel::setVolume(int volume) {
    volume_.set(std::clamp(volume, 0, 100));
    volumeGraceUntil_ = now_() + volumeGraceTime;
}

void PlayerModel::beginVolumeDrag() {
    isDraggingVolume_.set(true);
}

void PlayerModel::endVolumeDrag() {
    isDraggingVolume_.set(false);
    volumeGraceUntil_ = now_() + volumeGraceTime;
}

} // namespace lyrewave
