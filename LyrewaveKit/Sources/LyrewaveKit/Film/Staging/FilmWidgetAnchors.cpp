/*
 * Picks the anchors that lie in widget pages, builds the script that measures one there, and
 * converts the result to stage points. `selectors` feeds `script`, whose rectangle goes to
 * `stageRect`.
 */
#include "LyrewaveKit/Film/Staging/FilmWidgetAnchors.h"

#include "Platform/Coding/Json.h"

#include <algorithm>

namespace lyrewave::FilmWidgetAnchors {

std::vector<FilmAnchor> anchors(const FilmShot& shot) {
    std::vector<FilmAnchor> result;
    std::ranges::copy_if(shot.measuredAnchors(), std::back_inserter(result), [](const FilmAnchor& anchor) {
        return anchor.resolver().kind == FilmAnchor::Resolver::Kind::widgetPage;
    });
    return result;
}

std::optional<std::string> bundle(std::string_view anchorName) {
    FilmAnchor::Resolver resolver = FilmAnchor::Resolver::of(anchorName);
    if (resolver.kind != FilmAnchor::Resolver::Kind::widgetPage)
        return std::nullopt;
    // `resolver` is a non-const local so that its bundle can be moved out.
    return std::move(resolver.bundle);
}

std::vector<std::string> selectors(const FilmAnchor& anchor) {
    if (!anchor.selector)
        return {};
    std::vector<std::string> result = {*anchor.selector};
    constexpr std::string_view band = "widget.GenreTrends.band-";
    constexpr std::string_view label = ".band-label[";
    // `label` ends with the bracket, so the rest of the selector is reused: `.band-label[k="a"]`
    // adds `.legend-item[k="a"]`. The label stays first and is preferred when it has a size.
    if (anchor.name.starts_with(band) && anchor.selector->starts_with(label))
        result.push_back(".legend-item[" + anchor.selector->substr(label.size()));
    return result;
}

std::string script(const std::vector<std::string>& selectors) {
    Json::Array list;
    for (const std::string& selector : selectors)
        list.emplace_back(selector);
    // A JSON array is also a JavaScript array literal, and serializing escapes quotes inside a
    // selector. In the script, a selector that querySelector rejects is skipped, so the later ones
    // still get their turn.
    const Bytes json = Json(std::move(list)).serialize({.escapesSlashes = true});
    return R"((function () {
    const selectors = )" +
           std::string(asText(json)) + R"(;
    for (const selector of selectors) {
        let element = null;
        try {
            element = document.querySelector(selector);
        } catch (error) {
            continue;
        }
        if (!element)
            continue;
        const rect = element.getBoundingClientRect();
        if (rect.width > 0 && rect.height > 0)
            return [rect.left, rect.top, rect.width, rect.height];
    }
    return null;
})()
)";
}

// Offsets by the distance between the top edges, as page y runs down and screen y up. With a stage
// top of 900 and a window top of 800, page y 10 becomes 110. Sizes are not scaled.
FilmRect stageRect(const FilmRect& pageRect, const FilmRect& windowFrame, const FilmScreenMapping& mapping) {
    const FilmRect& stage = mapping.stageFrame();
    const double stageTop = stage.y + stage.height;
    const double windowTop = windowFrame.y + windowFrame.height;
    return {pageRect.x + (windowFrame.x - stage.x), pageRect.y + (stageTop - windowTop), pageRect.width,
            pageRect.height};
}

} // namespace lyrewave::FilmWidgetAnchors
