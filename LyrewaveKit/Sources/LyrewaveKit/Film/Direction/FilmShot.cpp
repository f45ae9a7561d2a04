/*
 * Builds a shot from its draft and derives from it the backdrop colour, the surface frames and the
 * pointer's samples. For the pointer, `knownAnchors` supplies the frames the shot can tell by
 * itself, and a caller's resolver or table fills in the rest. `pointerStepper` combines these with
 * the start point and a seed made from the id, and `pointerSamples` runs that stepper to its end.
 */
#include "LyrewaveKit/Film/Direction/FilmShot.h"

#include "LyrewaveKit/Film/Direction/FilmColorBlend.h"
#include "LyrewaveKit/Film/Direction/FilmMockDock.h"
#include "LyrewaveKit/Film/Direction/FilmPointerError.h"
#include "Platform/Text/Graphemes.h"

#include <algorithm>
#include <stdexcept>

namespace lyrewave {

namespace {

// The key is the id's first two characters, so "07-dock" gives "07"; an id of one character is
// taken whole.
FilmAlbum albumOf(std::string_view id) {
    // Characters as a reader sees them, so that a key is whole UTF-8 whatever the id begins with.
    const std::vector<std::size_t> boundaries = Text::graphemeBoundaries(id);
    return {.key = std::string(id.substr(0, boundaries[std::min<std::size_t>(2, boundaries.size() - 1)]))};
}

} // namespace

// Reads the member `id` for the default album, as `draft.id` has been moved from by then. This
// needs `id` to be declared ahead of `album`. A missing appearance follows the shot's final
// colour.
FilmShot::FilmShot(Draft draft)
    : id(std::move(draft.id)),
      color(draft.color),
      fromColor(draft.fromColor),
      transitionStart(draft.transitionStart),
      transitionDuration(draft.transitionDuration),
      duration(draft.duration),
      showsCursor(draft.showsCursor),
      camera(draft.camera),
      appAppearance(draft.appAppearance.value_or(appearance(draft.color))),
      album(draft.album ? std::move(*draft.album) : albumOf(id)),
      startAlbum(std::move(draft.startAlbum)),
      surface(std::move(draft.surface)),
      actions(std::move(draft.actions)),
      pointerStart(std::move(draft.pointerStart)),
      pointer(std::move(draft.pointer)) {}

std::vector<FilmWidgetPlacement> FilmShot::widgets() const {
    if (const auto* widgets = std::get_if<FilmSurfaceCase::Widgets>(&surface))
        return widgets->placements;
    return {};
}

// With a start of 2 and a duration of 0.5, time 2.25 gives a progress of 0.5. The value goes to
// `blend` as it is, below 0 before the start and above 1 after the end.
FilmRGB FilmShot::colorAt(double shotTime) const {
    double progress = 0;
    // A transition without length would divide by zero, so it becomes a cut at `transitionStart`.
    if (transitionDuration > 0)
        progress = (shotTime - transitionStart) / transitionDuration;
    else
        progress = shotTime - transitionStart >= 0 ? 1 : 0;
    return FilmColorBlend::blend(components(fromColor), components(color), progress);
}

// Takes the first match in list order, which need not be the earliest in time.
std::optional<double> FilmShot::time(const FilmAction& of) const {
    for (const FilmTimedAction& timed : actions)
        if (timed.action == of)
            return timed.time;
    return std::nullopt;
}

FilmShot FilmShot::transitionStarting(const FilmAction& at) const {
    const std::optional<double> start = time(at);
    if (!start)
        throw std::invalid_argument("the shot " + id + " holds no such action");
    FilmShot shot = *this;
    shot.transitionStart = *start;
    return shot;
}

std::vector<FilmRect> FilmShot::surfaceFrames() const {
    namespace Case = FilmSurfaceCase;
    if (const auto* popover = std::get_if<Case::Popover>(&surface))
        return {popover->frame};
    if (const auto* hud = std::get_if<Case::Hud>(&surface))
        return {hud->frame};
    if (const auto* settings = std::get_if<Case::Settings>(&surface))
        return {settings->frame};
    if (const auto* widgets = std::get_if<Case::Widgets>(&surface)) {
        std::vector<FilmRect> frames;
        frames.reserve(widgets->placements.size());
        for (const FilmWidgetPlacement& placement : widgets->placements)
            frames.push_back(placement.frame);
        return frames;
    }
    // Only the Dock is left here. Its frame is worked out from the mock's layout, since the case
    // itself stores none.
    return {FilmMockDock::Layout(FilmMockDock::filmScale, FilmStage::bounds).glass};
}

// Until time has passed, the old colour stands even if the transition is a cut at 0, for which
// `colorAt(0)` would already give the new one.
FilmRGB FilmShot::backdropColor(std::optional<double> elapsed) const {
    if (!elapsed || *elapsed <= 0)
        return components(fromColor);
    return colorAt(*elapsed);
}

// Leaves a tenth of a second after the end: a start of 2 and a duration of 0.5 count as finished
// only past 2.6. A shot with no elapsed time is not finished.
bool FilmShot::isTransitionFinished(std::optional<double> elapsed) const {
    return elapsed && (transitionStart + transitionDuration) + 0.1 < *elapsed;
}

// Lists each anchor once, in order of first use, with the start's anchor ahead of those of the
// steps.
std::vector<FilmAnchor> FilmShot::pointerAnchors() const {
    std::vector<FilmAnchor> anchors;
    const auto add = [&anchors](const FilmAnchor& anchor) {
        if (std::ranges::find(anchors, anchor) == anchors.end())
            anchors.push_back(anchor);
    };
    if (pointerStart)
        add(pointerStart->anchor);
    for (const FilmPointerStep& step : pointer)
        if (const auto anchor = step.anchor())
            add(*anchor);
    return anchors;
}

std::vector<FilmAnchor> FilmShot::measuredAnchors() const {
    using Kind = FilmAnchor::Resolver::Kind;
    std::vector<FilmAnchor> measured;
    // The temporary list lives until the loop ends and belongs to nobody else, so its anchors can
    // be moved out.
    for (FilmAnchor& anchor : pointerAnchors())
        if (const Kind kind = anchor.resolver().kind; kind == Kind::app || kind == Kind::widgetPage)
            measured.push_back(std::move(anchor));
    return measured;
}

FilmFrames FilmShot::knownAnchors() const {
    FilmFrames frames = FilmStage::anchors();
    // A widget's frame replaces a stage anchor of the same name, and a later placement of the same
    // bundle replaces an earlier one.
    for (const FilmWidgetPlacement& placement : widgets())
        frames.insert_or_assign(FilmAnchor::widget(placement.bundle).name, placement.frame);
    return frames;
}

// A 64-bit FNV-1a hash of the id's bytes. It depends on nothing else, so a shot keeps its pointer
// motion from run to run, and a new id changes it.
std::uint64_t FilmShot::pointerSeed() const {
    std::uint64_t hash = 14695981039346656037u;
    for (const char byte : id) {
        // Where `char` is signed, a byte above 127 would otherwise widen to a negative number and
        // disturb the upper bits.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211u;
    }
    return hash;
}

// The resolver owns a copy of the frames and the fallback, so it can outlive the shot. Later
// changes to the shot don't reach it.
FilmAnchorResolve FilmShot::anchorResolver(FilmAnchorResolve fallback) const {
    return [known = knownAnchors(), fallback = std::move(fallback)](const FilmAnchor& anchor) {
        if (const auto frame = known.find(anchor.name); frame != known.end())
            return frame->second;
        return fallback(anchor);
    };
}

namespace {

FilmPoint startPoint(const FilmRect& frame, FilmVector offset) {
    return {frame.x + frame.width * 0.5 + offset.dx, frame.y + frame.height * 0.5 + offset.dy};
}

} // namespace

// Resolves only the start anchor, at once, so a failure in `resolve` surfaces here. The stepper
// doesn't keep `known`: for later glides the caller passes these frames, or a resolver that holds
// them, to `nextSamples`.
std::optional<FilmPointerStepper> FilmShot::pointerStepper(const FilmAnchorResolve& resolve) const {
    if (!pointerStart)
        return std::nullopt;
    const FilmFrames known = knownAnchors();
    const auto stored = known.find(pointerStart->anchor.name);
    const FilmRect frame = stored != known.end() ? stored->second : resolve(pointerStart->anchor);
    return FilmPointerStepper(pointer, pointerSeed(), startPoint(frame, pointerStart->offset));
}

std::vector<FilmPointerSample> FilmShot::pointerSamples(const FilmFrames& anchors) const {
    if (!pointerStart)
        return {};
    const FilmFrames known = knownAnchors();
    const auto measured = [anchors](const FilmAnchor& anchor) {
        if (const auto frame = anchors.find(anchor.name); frame != anchors.end())
            return frame->second;
        throw FilmPointerError::unresolvedAnchor(anchor.name);
    };
    // Holds a value, because `pointerStart` was checked above.
    std::optional<FilmPointerStepper> stepper = pointerStepper(measured);
    std::vector<FilmPointerSample> samples{stepper->initialSample()};
    while (!stepper->isFinished()) {
        // Each call moves on by one step or throws, so the loop ends. The shot's own frames win
        // over those in `anchors`.
        const std::vector<FilmPointerSample> next = stepper->nextSamples(known, measured);
        samples.insert(samples.end(), next.begin(), next.end());
    }
    return samples;
}

} // namespace lyrewave
