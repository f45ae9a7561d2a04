#pragma once

#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "Platform/Coding/Json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A widget page's Last.fm reads through the host: `Lyrewave.lastFm.call(method, params)` and
/// `Lyrewave.lastFm.image(url)` return promises, which the host settles by running `settleScript` with the
/// arguments that `settleArguments` makes of the relay's answer.
namespace lyrewave::WidgetLastFmPassthroughScript {

/// Which page function a request came from.
enum class Kind { call, image };

/// The named values that `settleScript` runs with.
struct SettleArguments {
    std::string requestId;
    bool ok = false;
    /// A call's JSON text, or an image as a data URL.
    std::string payload;
    std::string code;
    std::string message;
    bool parseJSON = false;

    /// In the order of the settle function's parameters.
    [[nodiscard]] std::vector<std::pair<std::string, Json>> named() const;

    bool operator==(const SettleArguments&) const = default;
};

/// Adds `call`, `image` and `_settlePassthrough` to `Lyrewave.lastFm`, and does nothing in a page
/// without it. Calls post {type: "lastFmCall", requestId, method, params} with every parameter as text
/// (true as "1", false as "0"; null, objects and numbers that are not finite left out); images post
/// {type: "lastFmImage", requestId, url}. An empty method or URL rejects at once and posts nothing; a post
/// that throws rejects with "network"; 15 seconds without an answer reject with "timeout".
[[nodiscard]] std::string_view script();

/// A function body over the settle arguments' names. It settles the request when the page has the
/// passthrough, and returns true in any case.
[[nodiscard]] std::string_view settleScript();

[[nodiscard]] SettleArguments settleArguments(const std::string& requestId,
                                              const LastFmPassthroughResponse& response, Kind kind);

} // namespace lyrewave::WidgetLastFmPassthroughScript
