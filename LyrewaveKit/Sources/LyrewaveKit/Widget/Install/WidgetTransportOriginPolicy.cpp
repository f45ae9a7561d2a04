/*
 * Compares URLs by scheme, host and effective port; the text overload parses and then defers to
 * the URL one, which also judges redirects.
 */
#include "LyrewaveKit/Widget/Install/WidgetTransportOriginPolicy.h"

namespace lyrewave::WidgetTransportOriginPolicy {

std::optional<int> effectivePort(const WebURL& url) {
    if (const auto written = url.port())
        return written;
    const std::string scheme = url.scheme();
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return std::nullopt;
}

bool isSameOrigin(const WebURL& first, const WebURL& second) {
    // Without this check, two URLs that both lack a host could compare equal.
    if (first.scheme().empty() || second.scheme().empty() || first.host().empty() || second.host().empty())
        return false;
    return first.scheme() == second.scheme() && first.host() == second.host() &&
           effectivePort(first) == effectivePort(second);
}

bool isSameOrigin(std::string_view first, std::string_view second) {
    const auto firstURL = WebURL::parse(first);
    const auto secondURL = WebURL::parse(second);
    return firstURL && secondURL && isSameOrigin(*firstURL, *secondURL);
}

std::function<bool(const WebURL&)> redirectsWithin(WebURL origin) {
    // The closure owns the origin, so it can outlive the caller's URL.
    return [origin = std::move(origin)](const WebURL& target) { return isSameOrigin(origin, target); };
}

} // namespace lyrewave::WidgetTransportOriginPolicy
