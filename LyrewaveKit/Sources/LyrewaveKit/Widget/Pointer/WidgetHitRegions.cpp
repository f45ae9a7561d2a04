/*
 * Measures in the page where a widget takes clicks and hovers, checks the answer, and tests points
 * against it. The script installs a collecting function and posts only a notice of change; the
 * regions themselves are that function's return value, which goes to `validated`. Validation
 * accepts a measurement whole or not at all, working down through `region`, `rectangles` and
 * `rectangle`. The point tests then use the stored rectangles alone.
 */
#include "WidgetHitRegions.h"

#include "LyrewaveKit/Widget/Page/PageValue.h"

#include <algorithm>
#include <cmath>

namespace lyrewave {

namespace {

// Clips are the boxes of the clipping ancestors, then the viewport. Text starts at its own
// element, whose overflow can cut its lines; other kinds start at the parent. Rectangles and text
// are cut here and sent without clips: a box from 100 to 300 under an ancestor from 150 to 250
// goes out as 150 to 250. An ellipse keeps its whole box, since cutting that would change the
// curve, and takes its clips along. More than 128 regions make the whole answer null, not a
// shortened list. `queued` folds a burst of changes into one measurement.
constexpr std::string_view script = R"js((function () {
    var limit = 128;
    var clipping = /hidden|clip|scroll|auto/;

    function box(l, t, r, b) {
        return {l: l, t: t, r: r, b: b};
    }
    function fromClient(rect) {
        return box(rect.left, rect.top, rect.right, rect.bottom);
    }
    function intersect(a, b) {
        var l = Math.max(a.l, b.l), t = Math.max(a.t, b.t), r = Math.min(a.r, b.r), bottom = Math.min(a.b, b.b);
        return l < r && t < bottom ? box(l, t, r, bottom) : null;
    }
    function list(a) {
        return [a.l, a.t, a.r - a.l, a.b - a.t];
    }
    // A length of the computed style; one that does not parse counts as 0.
    function px(value) {
        var number = parseFloat(value);
        return isNaN(number) ? 0 : number;
    }

    function collect() {
        // What each element's computed style says, read once per measurement: regions share ancestors.
        var known = new Map();
        function about(element) {
            var found = known.get(element);
            if (!found) {
                var s = getComputedStyle(element);
                found = {
                    style: s,
                    hidden: element.hidden || s.display === 'none' || s.visibility === 'hidden' ||
                            s.visibility === 'collapse',
                    // The shorthand is made of these two.
                    clips: clipping.test(s.overflowX) || clipping.test(s.overflowY),
                    visible: undefined,
                    bounds: undefined
                };
                known.set(element, found);
            }
            return found;
        }
        function visible(element) {
            var facts = about(element);
            if (facts.visible === undefined)
                facts.visible = !facts.hidden && (!element.parentElement || visible(element.parentElement));
            return facts.visible;
        }
        var viewport = box(0, 0, window.innerWidth, window.innerHeight);

        // The clips of a box: each clipping ancestor's rectangle, cut to the viewport so that an ancestor
        // reaching past it never sends a clip outside it, then the viewport itself.
        function clipsOf(first, area) {
            var clips = [];
            for (var e = first; e; e = e.parentElement) {
                var facts = about(e);
                if (!facts.clips) continue;
                if (facts.bounds === undefined) facts.bounds = intersect(fromClient(e.getBoundingClientRect()), viewport);
                var clip = facts.bounds && intersect(area, facts.bounds);
                if (!clip) return null;
                clips.push(clip);
            }
            var last = intersect(area, viewport);
            if (!last) return null;
            clips.push(last);
            return clips;
        }

        var regions = [];
        var marked = document.querySelectorAll('[data-lw-hit-region]');
        for (var i = 0; i < marked.length; i++) {
            var element = marked[i];
            var kind = element.getAttribute('data-lw-hit-region');
            if (kind !== 'rect' && kind !== 'ellipse' && kind !== 'text') continue;
            if (!visible(element)) continue;
            var boxes;
            if (kind === 'text') {
                var range = document.createRange();
                range.selectNodeContents(element);
                boxes = range.getClientRects();
            } else {
                boxes = [element.getBoundingClientRect()];
            }
            for (var j = 0; j < boxes.length; j++) {
                var b = boxes[j];
                if (!(b.width > 0 && b.height > 0 && isFinite(b.left) && isFinite(b.top))) continue;
                var area = fromClient(b);
                var clips = clipsOf(kind === 'text' ? element : element.parentElement, area);
                if (!clips) continue;
                if (kind === 'ellipse') {
                    regions.push({shape: 'ellipse', rect: list(area), clips: clips.map(list)});
                } else {
                    var cut = area;
                    for (var k = 0; cut && k < clips.length; k++) cut = intersect(cut, clips[k]);
                    if (!cut) continue;
                    regions.push({shape: 'rect', rect: list(cut), clips: []});
                }
                if (regions.length > limit) return null;
            }
        }
        var payload = {viewport: [window.innerWidth, window.innerHeight], regions: regions};

        var hovered = document.querySelectorAll('[data-lw-hover-region]');
        if (hovered.length > limit) return null;
        if (hovered.length > 0) {
            var hoverRects = [];
            for (var h = 0; h < hovered.length; h++) {
                var target = hovered[h];
                if (target.getAttribute('data-lw-hover-region') !== 'content-box' || !visible(target)) continue;
                var s = about(target).style;
                var outer = target.getBoundingClientRect();
                var content = box(outer.left + px(s.borderLeftWidth) + px(s.paddingLeft),
                                  outer.top + px(s.borderTopWidth) + px(s.paddingTop),
                                  outer.right - px(s.borderRightWidth) - px(s.paddingRight),
                                  outer.bottom - px(s.borderBottomWidth) - px(s.paddingBottom));
                if (!(content.r - content.l > 0 && content.b - content.t > 0 && isFinite(content.l) &&
                      isFinite(content.t) && isFinite(content.r) && isFinite(content.b))) continue;
                var seen = intersect(content, viewport);
                if (seen) hoverRects.push(list(seen));
            }
            payload.hoverRects = hoverRects;
        }
        return payload;
    }

    window.__lyrewaveMeasureHitRegions = collect;

    var lastPosted = null;
    var queued = false;
    function measure() {
        queued = false;
        var text = JSON.stringify(collect());
        if (text === lastPosted) return;
        lastPosted = text;
        try {
            window.webkit.messageHandlers.lyrewave.postMessage({type: 'hitRegionsChanged'});
        } catch (error) {}
    }
    function queue() {
        if (queued) return;
        queued = true;
        requestAnimationFrame(measure);
    }
    function watchRoot() {
        if (document.documentElement && typeof ResizeObserver === 'function')
            new ResizeObserver(queue).observe(document.documentElement);
    }

    new MutationObserver(queue).observe(document, {subtree: true, childList: true, attributes: true,
                                                   characterData: true});
    window.addEventListener('resize', queue);
    document.addEventListener('load', queue, true);
    document.addEventListener('scroll', queue, true);
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(queue);
    if (document.documentElement) watchRoot();
    else document.addEventListener('DOMContentLoaded', watchRoot);
    if (document.readyState === 'complete') queue();
    else window.addEventListener('load', queue);
})();)js";

// A finite corner plus a finite size can still overflow, so the far edges are tested too; they
// also catch an infinite size. A NaN size fails its `> 0` comparison.
bool isValid(const Rect& rect) {
    return rect.width > 0 && rect.height > 0 && std::isfinite(rect.x) && std::isfinite(rect.y) &&
           std::isfinite(rect.maxX()) && std::isfinite(rect.maxY());
}

// Touching the edge is allowed: in a viewport 300 wide, a rectangle at 200 passes with width 100
// and fails with 101.
bool isInside(const Rect& rect, Size viewport) {
    return rect.x >= 0 && rect.y >= 0 && rect.maxX() <= viewport.width && rect.maxY() <= viewport.height;
}

/// Half-open, as the page's own tests are.
bool holds(const Rect& rect, double x, double y) {
    // With the far edges out, a point on the border between two adjoining rectangles lies in just
    // one. From x 10 with width 20, 10 is in and 30 is out.
    return x >= rect.x && x < rect.maxX() && y >= rect.y && y < rect.maxY();
}

// Reads the order that the script's `list` writes: left, top, width, height. Finiteness is left to
// `isValid`, which needs the whole rectangle to test its far edges.
std::optional<Rect> rectangle(const Json* value) {
    const Json::Array* numbers = PageValue::array(value);
    if (!numbers || numbers->size() != 4)
        return std::nullopt;
    double edges[4];
    for (std::size_t index = 0; index < 4; ++index) {
        const auto number = PageValue::number(&(*numbers)[index]);
        if (!number)
            return std::nullopt;
        edges[index] = *number;
    }
    const Rect rect{.x = edges[0], .y = edges[1], .width = edges[2], .height = edges[3]};
    if (!isValid(rect))
        return std::nullopt;
    return rect;
}

// Refuses a rectangle that reaches outside instead of cutting it, since the script has already cut
// to the viewport whatever is read through here.
std::optional<Rect> inside(const Json* value, Size viewport) {
    auto rect = rectangle(value);
    if (rect && !isInside(*rect, viewport))
        return std::nullopt;
    return rect;
}

// One bad entry refuses the entire list, so a caller gets no partial set. An empty list succeeds
// and gives an empty vector, which differs from nothing.
std::optional<std::vector<Rect>> rectangles(const Json::Array& values, std::size_t maximum, Size viewport) {
    if (values.size() > maximum)
        return std::nullopt;
    std::vector<Rect> rects;
    for (const Json& value : values) {
        const auto rect = inside(&value, viewport);
        if (!rect)
            return std::nullopt;
        rects.push_back(*rect);
    }
    return rects;
}

std::optional<WidgetHitRegions::Region> region(const Json& value, Size viewport) {
    using Shape = WidgetHitRegions::Region::Shape;
    const std::string* shapeName = PageValue::text(value.find("shape"));
    // The name `text` is refused too, because the script sends text boxes as `rect`.
    if (!PageValue::object(&value) || !shapeName || (*shapeName != "rect" && *shapeName != "ellipse"))
        return std::nullopt;
    const Shape shape = *shapeName == "rect" ? Shape::rect : Shape::ellipse;
    // An ellipse skips the viewport test: its box stays whole to keep the centre and radii, and
    // its clips do the cutting. One that starts at -20 is accepted, while a `rect` there is
    // refused.
    const auto rect =
        shape == Shape::rect ? inside(value.find("rect"), viewport) : rectangle(value.find("rect"));
    if (!rect)
        return std::nullopt;
    WidgetHitRegions::Region region{.shape = shape, .rect = *rect};
    // A region without this member has no clips. When it is present, one invalid clip refuses the
    // region, since dropping that clip would let the region take clicks in places the page hides.
    if (const Json* clips = value.find("clips")) {
        const Json::Array* list = PageValue::array(clips);
        auto rects = list ? rectangles(*list, WidgetHitRegions::maximumClips, viewport) : std::nullopt;
        if (!rects)
            return std::nullopt;
        region.clips = std::move(*rects);
    }
    return region;
}

} // namespace

std::string_view WidgetHitRegions::measurementScript() {
    return script;
}

std::optional<WidgetHitRegions> WidgetHitRegions::validated(const Json& measurement, Size viewportSize) {
    const Json::Object* members = PageValue::object(&measurement);
    if (!members || members->empty())
        return std::nullopt;
    const Json::Array* viewport = PageValue::array(measurement.find("viewport"));
    if (!viewport || viewport->size() != 2)
        return std::nullopt;
    const auto width = PageValue::finiteNumber(&(*viewport)[0]);
    const auto height = PageValue::finiteNumber(&(*viewport)[1]);
    // A view 300 wide accepts 299.5 to 300.5. The negated `<=` also refuses a NaN view size, for
    // which a plain `>` would be false.
    if (!width || !height || *width <= 0 || *height <= 0 || !(std::abs(*width - viewportSize.width) <= 0.5) ||
        !(std::abs(*height - viewportSize.height) <= 0.5))
        return std::nullopt;
    // From here the page's own size is the measure, because the script cut its rectangles to that.
    // With a page 300 wide in a view of 299.6, a rectangle reaching 300 must still pass.
    WidgetHitRegions result{.viewport = {.width = *width, .height = *height}};

    const Json::Array* regions = PageValue::array(measurement.find("regions"));
    if (!regions || regions->size() > maximumRegions)
        return std::nullopt;
    for (const Json& entry : *regions) {
        auto parsed = region(entry, result.viewport);
        if (!parsed)
            return std::nullopt;
        result.regions.push_back(std::move(*parsed));
    }
    // An empty list is kept as present, and then nothing hovers; the page sends one when its
    // marked hover elements are all hidden or cut away.
    if (const Json* hover = measurement.find("hoverRects")) {
        const Json::Array* list = PageValue::array(hover);
        result.hoverRects = list ? rectangles(*list, maximumHoverRects, result.viewport) : std::nullopt;
        // Absent here means that the list was refused. Returning it in the result would read as a
        // page that marks no hover region.
        if (!result.hoverRects)
            return std::nullopt;
    }
    return result;
}

bool WidgetHitRegions::contains(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // One region that holds the point is enough, but within a region each clip can rule the point
    // out. Without clips `all_of` is true, so a `rect` cut in the page needs only its own box.
    return std::ranges::any_of(regions, [&](const Region& region) {
        if (!holds(region.rect, x, y) ||
            !std::ranges::all_of(region.clips, [&](const Rect& clip) { return holds(clip, x, y); }))
            return false;
        if (region.shape == Region::Shape::rect)
            return true;
        // Distances in half-axes turn the ellipse into a unit circle. In a box at 0, 0 of 100 by
        // 50, the point 85, 25 gives 0.7 and 0 and is in; 85, 45 gives 0.7 and 0.8, a sum of
        // squares of 1.13, and is out. `validated` admits no zero width or height, so neither
        // divisor is zero there.
        const double dx = (x - region.rect.midX()) / (region.rect.width / 2);
        const double dy = (y - region.rect.midY()) / (region.rect.height / 2);
        return dx * dx + dy * dy <= 1;
    });
}

bool WidgetHitRegions::hoverContains(double x, double y) const {
    // A present list decides alone: a point on a click region but outside the list does not hover.
    if (!hoverRects)
        return contains(x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    return std::ranges::any_of(*hoverRects, [&](const Rect& rect) { return holds(rect, x, y); });
}

} // namespace lyrewave
