#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace lyrewave {

/// The content rule list that blocks every network load of a widget page: fetch, XHR, WebSocket, images.
namespace WidgetEgressPolicy {

inline constexpr std::string_view ruleListIdentifier = "lyrewave-widget-egress-block";
inline constexpr std::array<std::string_view, 3> blockedURLFilters = {"https?://.*", "wss?://.*",
                                                                      "ftps?://.*"};

/// One blocking rule per filter, in order, in the content-blocker JSON format, without spaces.
[[nodiscard]] std::string ruleListJSON();

} // namespace WidgetEgressPolicy

/// No widget loads at all when the egress rule list could not be installed.
namespace WidgetEgressGate {

struct Refuse {
    std::string message;
    bool operator==(const Refuse&) const = default;
};
struct Load {
    bool operator==(const Load&) const = default;
};
using Decision = std::variant<Refuse, Load>;

[[nodiscard]] Decision decision(bool ruleListCompiled);

} // namespace WidgetEgressGate

} // namespace lyrewave
