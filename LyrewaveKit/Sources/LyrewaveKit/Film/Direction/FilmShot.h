#pragma once

#include "LyrewaveKit/Film/Direction/FilmAnchor.h"
#include "LyrewaveKit/Film/Direction/FilmPointerStepper.h"
#include "LyrewaveKit/Film/Direction/FilmScriptValues.h"
#include "LyrewaveKit/Film/Direction/FilmStage.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// One shot of a film: what the stage shows, for how long, what happens when, where the film's frame
/// looks and how the scripted pointer moves. Times are seconds of shot time, from 0 at its start.
struct FilmShot {
    std::string id;
    /// The background once the colour transition has run.
    FilmSystemColor color = FilmSystemColor::red;
    /// The background before it.
    FilmSystemColor fromColor = FilmSystemColor::red;
    double transitionStart = 0;
    /// 0 or less cuts at `transitionStart`.
    double transitionDuration = 0;
    double duration = 0;
    bool showsCursor = true;
    /// What the film's frame shows; the whole stage when absent.
    std::optional<FilmRect> camera;
    FilmStagePlacement stagePlacement = FilmStagePlacement::center;
    FilmAppearance appAppearance = FilmAppearance::dark;
    /// What plays by the end of the shot.
    FilmAlbum album;
    /// What plays when it starts, where an action later changes it to `album`.
    std::optional<FilmAlbum> startAlbum;
    FilmSurface surface;
    /// In any order.
    std::vector<FilmTimedAction> actions;
    /// Without it the shot has no pointer path.
    std::optional<FilmPointerStart> pointerStart;
    std::vector<FilmPointerStep> pointer;

    /// A shot as a script writes it, with the two fields that have defaults left open.
    struct Draft {
        std::string id;
        FilmSystemColor color = FilmSystemColor::red;
        FilmSystemColor fromColor = FilmSystemColor::red;
        double transitionStart = 0;
        double transitionDuration = 0;
        double duration = 0;
        bool showsCursor = true;
        std::optional<FilmRect> camera;
        /// Absent: dark when the colour's relative luminance is at most 0.43, light otherwise.
        std::optional<FilmAppearance> appAppearance;
        /// Absent: the album whose key is the first two characters of the id, without words.
        std::optional<FilmAlbum> album;
        std::optional<FilmAlbum> startAlbum;
        FilmSurface surface;
        std::vector<FilmTimedAction> actions;
        std::optional<FilmPointerStart> pointerStart;
        std::vector<FilmPointerStep> pointer;
    };

    FilmShot() = default;
    /// Fills the defaults and sets the stage placement to `center`; checks nothing else.
    explicit FilmShot(Draft draft);

    /// The placements of a widgets surface; none for the others.
    [[nodiscard]] std::vector<FilmWidgetPlacement> widgets() const;
    /// The background blended from `fromColor` to `color` at the shot time.
    [[nodiscard]] FilmRGB colorAt(double shotTime) const;
    [[nodiscard]] double transitionEnd() const { return transitionStart + transitionDuration; }
    /// The time of the first action, in list order, equal to `action`.
    [[nodiscard]] std::optional<double> time(const FilmAction& of) const;
    /// A copy whose transition starts when `action` fires. Throws `std::invalid_argument` when the shot
    /// holds no such action.
    [[nodiscard]] FilmShot transitionStarting(const FilmAction& at) const;
    [[nodiscard]] FilmRect cameraFrame() const { return camera.value_or(FilmStage::bounds); }
    [[nodiscard]] const FilmAlbum& openingAlbum() const { return startAlbum ? *startAlbum : album; }
    /// The stage rectangles that the surface covers; the Dock's is its glass at the film's scale.
    [[nodiscard]] std::vector<FilmRect> surfaceFrames() const;

    /// The background while the shot runs: `fromColor` before it starts, or without an elapsed time.
    [[nodiscard]] FilmRGB backdropColor(std::optional<double> elapsed) const;
    /// Whether the transition ended more than 0.1 s ago.
    [[nodiscard]] bool isTransitionFinished(std::optional<double> elapsed) const;

    // The pointer path, resolved against the rectangles that the shot knows and those measured for it.

    /// The anchors of the pointer start and of every glide, each once, in that order.
    [[nodiscard]] std::vector<FilmAnchor> pointerAnchors() const;
    /// Those of `pointerAnchors` that a performer measures: app and widget page anchors.
    [[nodiscard]] std::vector<FilmAnchor> measuredAnchors() const;
    /// The stage anchors and, for a widgets surface, each placement's frame under "widget." + bundle.
    [[nodiscard]] FilmFrames knownAnchors() const;
    /// FNV-1a of the id's UTF-8 bytes.
    [[nodiscard]] std::uint64_t pointerSeed() const;
    /// The known anchors first, then `fallback`, whose failures pass through. Holds copies of both.
    [[nodiscard]] FilmAnchorResolve anchorResolver(FilmAnchorResolve fallback) const;
    /// At the start of the pointer path; nothing without a pointer start. Throws what `resolve` throws for
    /// the start anchor.
    [[nodiscard]] std::optional<FilmPointerStepper> pointerStepper(const FilmAnchorResolve& resolve) const;
    /// The whole pointer path, from measured rectangles by anchor name; empty without a pointer start.
    /// Throws `FilmPointerError` for an anchor that neither the shot nor `anchors` holds, and returns
    /// nothing made before it.
    [[nodiscard]] std::vector<FilmPointerSample> pointerSamples(const FilmFrames& anchors) const;

    static void codingFields(auto& field, auto& self) {
        field("id", self.id);
        field("color", self.color);
        field("fromColor", self.fromColor);
        field("transitionStart", self.transitionStart);
        field("transitionDuration", self.transitionDuration);
        field("duration", self.duration);
        field("showsCursor", self.showsCursor);
        field("camera", self.camera);
        field("stagePlacement", self.stagePlacement);
        field("appAppearance", self.appAppearance);
        field("album", self.album);
        field("startAlbum", self.startAlbum);
        field("surface", self.surface);
        field("actions", self.actions);
        field("pointerStart", self.pointerStart);
        field("pointer", self.pointer);
    }
    bool operator==(const FilmShot&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmShot> : lyrewave::FilmHash<lyrewave::FilmShot> {};
