#pragma once

#include "LyrewaveKit/Film/Direction/FilmShot.h"

#include <optional>
#include <variant>
#include <vector>

namespace lyrewave {

/// The two programs that perform a shot.
enum class FilmPerformer { app, widgetHelper };

/// Who performs an action: the app presses next track, lands it and sets the Dock's cover; the widget
/// helper sets widget settings and lands scrobbles.
[[nodiscard]] FilmPerformer performer(const FilmAction& action);

namespace FilmCueCase {

struct Done {
    bool operator==(const Done&) const = default;
};

} // namespace FilmCueCase

/// Perform an action, or: the shot is over for this performer.
struct FilmCue : std::variant<FilmAction, FilmCueCase::Done> {
    using variant::variant;
};

/// One performer's cues for a shot, in firing order, ending with `done`.
struct FilmTimeline {
    struct Entry {
        /// Seconds of shot time, or seconds from now once rebased.
        double time = 0;
        FilmCue cue;

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> cues;

    FilmTimeline() = default;
    explicit FilmTimeline(std::vector<Entry> entries) : cues(std::move(entries)) {}
    /// The performer's actions sorted by time, equal times in list order, then `done` at the shot's
    /// duration, last even when an action lies beyond it.
    FilmTimeline(const FilmShot& shot, FilmPerformer performer);

    /// The same cues with the seconds from `now` until each is due, never below 0, where `origin` is when
    /// the shot's time 0 was on the same clock.
    [[nodiscard]] FilmTimeline rebased(double origin, double now) const;

    /// now - since.
    [[nodiscard]] static std::optional<double> elapsed(std::optional<double> since, double now);
    /// A reading of a second clock measured from `since` on the first, through one instant read on both:
    /// reading + (referenceTime - referenceReading) - since.
    [[nodiscard]] static std::optional<double> elapsed(std::optional<double> since, double referenceTime,
                                                       double referenceReading, double reading);

    bool operator==(const FilmTimeline&) const = default;
};

namespace FilmSurfaceLayout {

/// The rectangle of `size` centred in `frame`, its origin rounded to whole points, halves away from zero.
[[nodiscard]] FilmRect centered(FilmSize size, const FilmRect& frame);

} // namespace FilmSurfaceLayout

} // namespace lyrewave
