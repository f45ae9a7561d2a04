#pragma once

#include <set>
#include <string>
#include <string_view>

/// Scripts that the widget helper runs in its pages during a take.
namespace lyrewave::FilmWidgetPage {

/// The bundles whose pages tell their readiness on their card.
[[nodiscard]] const std::set<std::string, std::less<>>& kindWidgets();

/// A script whose result is whether the page has drawn all it shows. For a card page: the card "#widget"
/// is in the phase "ready" with the kind "grid", "clock" or "chart", and "#status" is missing or hidden.
/// Hidden is the `hidden` attribute, no layout box (itself or an ancestor not displayed) or a computed
/// visibility other than visible. For the others: the document and its fonts have loaded, `Lyrewave.state`
/// has a track, the artwork's data URL is there when required, every laid-out image with a source has loaded
/// with a width, and the feed of Scrobbles or the list of Charts has a row under a hidden status (with a
/// count other than "0" for Scrobbles).
[[nodiscard]] std::string readinessScript(std::string_view bundle, bool requiresArtwork);

/// A script that hides the pages' resize grips and handles with a style element marked
/// data-film="hide-resize-grip", in the head or else the root element.
[[nodiscard]] std::string_view hideResizeGripScript();

/// Whether a flag has turned on: true exactly when `now` holds and `before` did not.
[[nodiscard]] constexpr bool turnedOn(bool before, bool now) {
    return now && !before;
}

} // namespace lyrewave::FilmWidgetPage
