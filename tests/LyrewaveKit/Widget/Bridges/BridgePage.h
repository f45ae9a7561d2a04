/*
 * Tracks how a page's promises end and reads the results back as Json. The script goes into the
 * page first; outcome then fetches an entry, and resolution and rejection build the same shapes,
 * so that a test can compare the two directly.
 */
#pragma once

#include "tests/support/Browser/BrowserPage.h"

#include <string>
#include <string_view>

namespace lyrewave::test {

/// Records how each promise handed to `track(name, promise)` ends, in `outcomes[name]`: "pending", then
/// {value} or {code, message}.
inline constexpr std::string_view outcomeTracker = R"js(
window.outcomes = {};
window.track = function (name, promise) {
    outcomes[name] = 'pending';
    promise.then(function (value) { outcomes[name] = {value: value}; },
                 function (error) { outcomes[name] = {code: error.code, message: error.message}; });
};)js";

inline Json outcome(BrowserPage& page, std::string_view name) {
    return page.evaluate("outcomes['" + std::string(name) + "']").value_or(nullptr);
}

inline Json rejection(std::string_view code, std::string_view message) {
    return Json::Object{{"code", code}, {"message", message}};
}

inline Json resolution(Json value) {
    return Json::Object{{"value", std::move(value)}};
}

inline std::vector<Json> postsOf(BrowserPage& page) {
    return *page.posts().getIf<Json::Array>();
}

// Returns a reference into value, or to an empty string kept for the life of the program, so value
// must outlive the result.
inline const std::string& textOf(const Json& value, std::string_view key) {
    static const std::string none;
    const Json* member = value.find(key);
    const std::string* text = member ? member->getIf<std::string>() : nullptr;
    return text ? *text : none;
}

} // namespace lyrewave::test
