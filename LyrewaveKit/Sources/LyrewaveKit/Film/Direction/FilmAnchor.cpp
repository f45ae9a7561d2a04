/*
 * Builds anchor names from a prefix, a bundle and a label, and reads names back into a kind. The
 * factories and `Resolver::of` share one convention, full stops between the parts, so a changed
 * prefix has to change on both sides. The selector travels beside the name and has no say in the
 * kind.
 */
#include "LyrewaveKit/Film/Direction/FilmAnchor.h"

#include <vector>

namespace lyrewave {

namespace {

/// At most three parts: empty ones are dropped and do not count, and the third is whatever follows the
/// second cut, full stops included.
std::vector<std::string_view> partsOf(std::string_view name) {
    // The views point into the characters of `name`; `of` copies the bundle into a string before
    // it returns.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t index = 0; index < name.size(); ++index) {
        if (name[index] != '.')
            continue;
        if (index > start)
            parts.push_back(name.substr(start, index - start));
        start = index + 1;
        // Keeps later full stops together: "widget.Charts.a.b" gives "widget", "Charts" and "a.b".
        if (parts.size() == 2)
            break;
    }
    // A final full stop adds no part, so "widget.Charts." still resolves to the widget's window.
    if (start < name.size())
        parts.push_back(name.substr(start));
    return parts;
}

std::string elementName(std::string_view bundle, std::string_view label, std::int64_t number) {
    return "widget." + std::string(bundle) + "." + std::string(label) + "-" + std::to_string(number);
}

// The prefix brings the opening bracket and the attribute's name; this adds the quoted number and
// the closing bracket.
std::string attributeSelector(std::string_view prefix, std::int64_t number) {
    return std::string(prefix) + "=\"" + std::to_string(number) + "\"]";
}

} // namespace

FilmAnchor::Resolver FilmAnchor::Resolver::of(std::string_view name) {
    const std::vector<std::string_view> parts = partsOf(name);
    if (parts.empty())
        return {};
    if (parts[0] == "stage")
        return {.kind = Kind::stage};
    if (parts[0] == "widget" && parts.size() == 2)
        return {.kind = Kind::widgetFrame, .bundle = std::string(parts[1])};
    if (parts[0] == "widget" && parts.size() == 3)
        return {.kind = Kind::widgetPage, .bundle = std::string(parts[1])};
    // Also reached by "widget" without a bundle, which therefore counts as a place in the app.
    return {};
}

FilmAnchor FilmAnchor::stage(FilmStagePoint stagePoint) {
    return {"stage." + std::string(rawValue(stagePoint)), {}};
}

FilmAnchor FilmAnchor::widget(std::string_view bundle) {
    return {"widget." + std::string(bundle), {}};
}

FilmAnchor FilmAnchor::widget(std::string_view bundle, std::string_view part,
                              std::optional<std::string> selector) {
    return {"widget." + std::string(bundle) + "." + std::string(part), std::move(selector)};
}

FilmAnchor FilmAnchor::activityDay(std::int64_t index) {
    // Day 23 gives the name "widget.Activity.day-23" and the selector .cell[data-index="23"].
    return {elementName("Activity", "day", index), attributeSelector(".cell[data-index", index)};
}

FilmAnchor FilmAnchor::genreTrendsBand(std::int64_t rank) {
    return {elementName("GenreTrends", "band", rank), attributeSelector(".band-label[data-rank", rank)};
}

FilmAnchor FilmAnchor::listeningClockHour(std::int64_t hour) {
    return {elementName("ListeningClock", "hour", hour), attributeSelector("#tracks .track[data-hour", hour)};
}

} // namespace lyrewave
