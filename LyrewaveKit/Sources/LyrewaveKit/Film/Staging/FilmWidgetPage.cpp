/*
 * Puts together, as plain text, the JavaScript that a page evaluates to tell whether it has
 * finished drawing, and supplies another script that hides its resize grips. Bundles in
 * kindWidgets get one fixed script that looks only at the card and its status. Other bundles get a
 * script joined from a common head, extra tests for two of them by name, and a closing return
 * true. An early return false means not yet, so an answer holds only for the moment of evaluation.
 */
#include "LyrewaveKit/Film/Staging/FilmWidgetPage.h"

namespace lyrewave::FilmWidgetPage {

namespace {

constexpr std::string_view cardScript = R"((function () {
    // Shown: no hidden attribute, a layout box (neither it nor an ancestor is not displayed), visible.
    const shows = element => !element.hidden && element.getClientRects().length > 0 &&
        getComputedStyle(element).visibility === 'visible';
    const card = document.getElementById('widget');
    if (!card || card.dataset.phase !== 'ready')
        return false;
    const kind = card.dataset.kind;
    if (kind !== 'grid' && kind !== 'clock' && kind !== 'chart')
        return false;
    const status = document.getElementById('status');
    return !status || !shows(status);
})()
)";

// A fragment, not a script: it calls shows, which the head in readinessScript declares, and
// declares status in that same function, so it can be appended only once.
constexpr std::string_view statusTest = R"(
    const status = document.getElementById('status');
    if (status && shows(status))
        return false;)";

// Rows alone are not enough: a feed with rows still counts as unfinished while its count is
// missing or reads "0".
constexpr std::string_view scrobblesTests = R"(
    if (!document.querySelector('#feed .row'))
        return false;
    const count = document.getElementById('count');
    if (!count || count.textContent === '0')
        return false;)";

constexpr std::string_view chartsTests = R"(
    if (!document.querySelector('#list .row'))
        return false;)";

} // namespace

const std::set<std::string, std::less<>>& kindWidgets() {
    // The transparent std::less<> lets readinessScript look up a string_view without building a
    // string.
    static const std::set<std::string, std::less<>> bundles = {"Activity", "GenreTrends", "ListeningClock"};
    return bundles;
}

std::string readinessScript(std::string_view bundle, bool requiresArtwork) {
    // The card decides alone here, so requiresArtwork has no effect on these bundles.
    if (kindWidgets().contains(bundle))
        return std::string(cardScript);
    // This literal stops in the middle of a statement; the next append supplies true or false as
    // its value, and the one after begins with the semicolon.
    std::string script = R"((function () {
    // Shown: no hidden attribute, a layout box (neither it nor an ancestor is not displayed), visible.
    const shows = element => !element.hidden && element.getClientRects().length > 0 &&
        getComputedStyle(element).visibility === 'visible';
    if (document.readyState !== 'complete')
        return false;
    if (document.fonts && document.fonts.status !== 'loaded')
        return false;
    const api = window.Lyrewave;
    if (!api || !api.state || !api.state.track)
        return false;
    const requiresArtwork = )";
    script += requiresArtwork ? "true" : "false";
    // An image that failed to load also reports complete, but with a natural width of 0, hence
    // both tests.
    script += R"(;
    if (requiresArtwork && !(typeof api.getArtworkDataURL === 'function' && api.getArtworkDataURL()))
        return false;
    for (const image of Array.from(document.images)) {
        if (!image.hasAttribute('src') || image.offsetParent === null)
            continue;
        if (!image.complete || !(image.naturalWidth > 0))
            return false;
    })";
    if (bundle == "Scrobbles") {
        script += statusTest;
        script += scrobblesTests;
    } else if (bundle == "Charts") {
        script += statusTest;
        script += chartsTests;
    }
    script += R"(
    return true;
})()
)";
    return script;
}

std::string_view hideResizeGripScript() {
    // The !important lets the rule win over the page's ordinary declarations. Each run appends
    // another style element, with the same effect.
    return R"((function () {
    const style = document.createElement('style');
    style.setAttribute('data-film', 'hide-resize-grip');
    style.textContent = '.resize-grip, .resize-handle { opacity: 0 !important; visibility: hidden !important; }';
    (document.head || document.documentElement).appendChild(style);
})()
)";
}

} // namespace lyrewave::FilmWidgetPage
