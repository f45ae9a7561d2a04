/*
 * Wraps each URL filter in a block rule to form the rule list's JSON, and turns the outcome of
 * compiling that list into a load-or-refuse decision. The gate fails closed: a list that did not
 * compile yields a Refuse that carries its reason.
 */
#include "WidgetEgressPolicy.h"

namespace lyrewave {

namespace WidgetEgressPolicy {

std::string ruleListJSON() {
    std::string json = "[";
    for (const std::string_view filter : blockedURLFilters) {
        // Longer than the opening bracket means that a rule already stands before this one.
        if (json.size() > 1)
            json += ',';
        // The filters hold no character that JSON escapes.
        json += R"({"trigger":{"url-filter":")" + std::string(filter) + R"("},"action":{"type":"block"}})";
    }
    return json + "]";
}

} // namespace WidgetEgressPolicy

namespace WidgetEgressGate {

Decision decision(bool ruleListCompiled) {
    if (ruleListCompiled)
        return Load{};
    return Refuse{
        "the widget egress block list did not compile, so a widget web view would run with NO "
        "restriction on fetch, XHR, WebSocket or <img src> \u2014 refusing to load any widget rather "
        "than rendering them unprotected"};
}

} // namespace WidgetEgressGate

} // namespace lyrewave
