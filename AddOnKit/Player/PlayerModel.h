#pragma once

#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "Platform/Async/Observable.h"
#include "Platform/Base/Date.h"
#include "Platform/UI/DecodedImage.h"

#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// The card's view model: what the card shows of the main app's player state, the user's own edits shown
/// before the main app confirms them, and the playback position between two states. It sends nothing and
/// asks for nothing. Main thread only.
///
/// Every field notifies its observers only when it really changes. Local love and volume edits are
/// protected for a short grace time against states that were already on their way.
class PlayerModel {
public:
    using Now = std::function<Date()>;

    static constexpr double lovedGraceTime = 1.5;
    static constexpr double volumeGraceTime = 1.0;
    /// A playing track keeps its own clock while the main app's position stays closer than this.
    static constexpr double positionTolerance = 1.5;

    struct TrackText {
        std::string title;
        std::string artist;

        bool operator==(const TrackText&) const = default;
    };

    /// A state's effect, in one line for the log.
    struct Change {
        std::string summary;
        /// The title and artist of a track that has just started.
        std::optional<TrackText> newTrack;

        bool operator==(const Change&) const = default;
    };

    /// Where playback stood, and when.
    struct Anchor {
        double position = 0;
        Date date = Date::distantPast();

        bool operator==(const Anchor&) const = default;
    };

    explicit PlayerModel(Now now);

    /// Takes the main app's state; nothing when nothing that the log tells of changed.
    std::optional<Change> apply(const LyrewavePlayerState& state);
    /// Empties the model when the main app cannot be reached or quits. The log line, when there was
    /// anything to clear.
    std::optional<std::string> clear();

    /// How many pixels a point the sharpest screen has, which the artwork is decoded for; the most that a
    /// screen can have until it is told. Artwork already there is decoded anew when that takes other
    /// pixels: the same artwork, so `artworkID` stays.
    void setPixelsPerPoint(double pixelsPerPoint);

    /// Seconds into the track at `date`: never negative, never beyond a known duration.
    [[nodiscard]] double position(Date date) const;

    /// The local edits, made just before the matching command goes out.
    void togglePlayPause();
    void toggleLove();
    /// An accessibility step of the volume: shows it and holds incoming volumes off for a second.
    void setVolume(int volume);
    void beginVolumeDrag();
    /// Holds incoming volumes off for a second after the drag.
    void endVolumeDrag();

    /// What the volume slider writes while it is dragged.
    void setIsDraggingVolume(bool isDragging) { isDraggingVolume_.set(isDragging); }
    void setShownVolume(int volume) { volume_.set(volume); }

    /// There is a track and it plays or is paused.
    [[nodiscard]] const Observable<bool>& isVisible() const { return isVisible_; }
    [[nodiscard]] const Observable<std::string>& title() const { return title_; }
    [[nodiscard]] const Observable<std::string>& artist() const { return artist_; }
    /// Absent without artwork bytes or when they do not decode.
    [[nodiscard]] const Observable<std::optional<DecodedImage>>& artwork() const { return artwork_; }
    /// Grows by one whenever the artwork changes, also when it goes.
    [[nodiscard]] const Observable<std::int64_t>& artworkID() const { return artworkID_; }
    /// Title, artist and album, joined by U+001F; empty without a track.
    [[nodiscard]] const Observable<std::string>& trackID() const { return trackID_; }
    [[nodiscard]] const Observable<bool>& isPlaying() const { return isPlaying_; }
    [[nodiscard]] const Observable<bool>& showsHeart() const { return showsHeart_; }
    [[nodiscard]] const Observable<bool>& isLoved() const { return isLoved_; }
    /// Known, positive, and no live stream.
    [[nodiscard]] const Observable<std::optional<double>>& duration() const { return duration_; }
    [[nodiscard]] const Observable<bool>& isLiveStream() const { return isLiveStream_; }
    /// 0 to 100.
    [[nodiscard]] const Observable<int>& volume() const { return volume_; }
    [[nodiscard]] const Observable<bool>& isDraggingVolume() const { return isDraggingVolume_; }
    /// Changes whenever the position is taken anew: a seek, a start, a pause. A paused card redraws its
    /// position from it, as no clock moves it then.
    [[nodiscard]] const Observable<Anchor>& anchor() const { return anchor_; }

private:
    Observable<bool> isVisible_{false};
    Observable<std::string> title_;
    Observable<std::string> artist_;
    Observable<std::optional<DecodedImage>> artwork_;
    Observable<std::int64_t> artworkID_{0};
    Observable<std::string> trackID_;
    Observable<bool> isPlaying_{false};
    Observable<bool> showsHeart_{false};
    Observable<bool> isLoved_{false};
    Observable<std::optional<double>> duration_;
    Observable<bool> isLiveStream_{false};
    Observable<int> volume_{50};
    Observable<bool> isDraggingVolume_{false};
    Observable<Anchor> anchor_;

    Date lovedGraceUntil_ = Date::distantPast();
    Date volumeGraceUntil_ = Date::distantPast();
    std::optional<Bytes> lastArtworkData_;
    double pixelsPerPoint_ = DecodedImage::mostPixelsPerPoint;
    Now now_;
};

} // namespace lyrewave
