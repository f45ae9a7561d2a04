/*
 * Generates the scripts that stage the statistics page for a still picture, along with its
 * settings and a fixed moment in time. One script replaces the page's Date, one reports whether
 * the card is drawn, one moves a simulated pointer onto a day's cell, and one checks the callout.
 * The Date script affects only code that looks up Date after it has run. The hover script ends
 * with the same check as the callout script, so the latter can be asked again without moving the
 * pointer.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotStatsPage.h"

#include "LyrewaveKit/Widget/Page/PageScriptText.h"

namespace lyrewave::ScreenshotStatsPage {
namespace {

/// An element shows unless it carries `hidden`, lays out no box (itself or an ancestor not displayed) or
/// is invisible.
constexpr std::string_view shownFunction =
    "function (element) {\n"
    "        return !element.hidden && element.getClientRects().length > 0 &&\n"
    "            getComputedStyle(element).visibility === 'visible';\n"
    "    }";

/// `key` is a script expression that gives the day key.
std::string calloutCheckBody(const std::string& key) {
    // Contains return statements and so needs a function around it, which both callers add. The
    // hovered cell's key is compared too, so a callout left over from another day does not pass.
    return "    var shown = " + std::string(shownFunction) +
           ";\n"
           "    var callout = document.getElementById('callout');\n"
           "    if (!callout || !shown(callout)) return false;\n"
           "    var hovered = document.querySelector('.cell.hovered');\n"
           "    return !!hovered && hovered.dataset.key === " +
           key + ";\n";
}

} // namespace

const SettingsOverrides& settingsOverrides() {
    static const SettingsOverrides overrides{
        {std::string(widgetName),
         {{"source", "history"}, {"accentSource", "fixed"}, {"fixedColor", "#0091FF"}}}};
    return overrides;
}

Date pinnedDate(const Calendar& calendar) {
    // The fields are read in the given calendar, so the resulting instant depends on it.
    return calendar.date({.year = 2026, .month = 9, .day = 26, .hour = 20, .minute = 30});
}

// Only a construction without arguments gives the pinned time; with arguments it makes the date
// asked for, and a plain call returns the pinned time as text. Passing new.target on keeps
// subclasses working, and sharing the prototype keeps instanceof true for dates made earlier. UTC
// and parse are copied because a new function lacks them. The pinned time never advances.
std::string pinnedDateScript(Date date) {
    return "(function () {\n"
           "    var RealDate = window.Date;\n"
           "    var pinned = " +
           PageScriptText::decimal(PageScriptText::milliseconds(date)) +
           ";\n"
           "    function PinnedDate() {\n"
           "        if (!new.target) return String(new RealDate(pinned));\n"
           "        if (arguments.length === 0) return Reflect.construct(RealDate, [pinned], new.target);\n"
           "        return Reflect.construct(RealDate, Array.prototype.slice.call(arguments), new.target);\n"
           "    }\n"
           "    PinnedDate.prototype = RealDate.prototype;\n"
           "    PinnedDate.now = function () { return pinned; };\n"
           "    PinnedDate.UTC = RealDate.UTC;\n"
           "    PinnedDate.parse = RealDate.parse;\n"
           "    window.Date = PinnedDate;\n"
           "})();";
}

std::string_view readinessScript() {
    // Static because the function returns a view, which would dangle if the string were local to
    // the call.
    static const std::string script = "(function () {\n"
                                      "    var shown = " +
                                      std::string(shownFunction) +
                                      ";\n"
                                      "    var card = document.getElementById('widget');\n"
                                      "    if (!card || card.dataset.phase !== 'ready') return false;\n"
                                      "    var kind = card.dataset.kind;\n"
                                      "    if (kind !== 'grid' && kind !== 'clock' && kind !== 'chart') "
                                      "return false;\n"
                                      "    var status = document.getElementById('status');\n"
                                      "    return !status || !shown(status);\n"
                                      "})()";
    return script;
}

std::string hoverScript(std::string_view key) {
    // Quotes and escapes the key for use as a script value. The cells are then compared one by one
    // in a loop, so the key needs no escaping for a CSS selector.
    const std::string literal = PageScriptText::jsonLiteral(key);
    // Aims at the cell's centre: a left edge of 100 and a width of 20 give x 110. The check runs
    // straight after the event, so a callout that appears only later yields false here. The result
    // is also false, with no event sent, when the cell or window.Lyrewave is missing.
    return "(function () {\n"
           "    var key = " +
           literal +
           ";\n"
           "    var cells = document.getElementsByClassName('cell');\n"
           "    var cell = null;\n"
           "    for (var i = 0; i < cells.length; i++)\n"
           "        if (cells[i].dataset.key === key) { cell = cells[i]; break; }\n"
           "    if (!cell || !window.Lyrewave) return false;\n"
           "    var box = cell.getBoundingClientRect();\n"
           "    window.Lyrewave._emit('pointermove', {x: box.left + box.width / 2, y: box.top + box.height / "
           "2});\n" +
           calloutCheckBody("key") + "})()";
}

std::string calloutCheckScript(std::string_view key) {
    // Here the key goes in as a literal, where hoverScript passes the name of its variable.
    return "(function () {\n" + calloutCheckBody(PageScriptText::jsonLiteral(key)) + "})()";
}

} // namespace lyrewave::ScreenshotStatsPage
