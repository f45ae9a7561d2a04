/*
 * Decides whether an image URL may be loaded: text passes a length limit, then parsing, then the
 * checks on scheme, host, credentials and port. The host set is built on first use and kept, so
 * later changes to the settings don't reach it.
 */
#include "LyrewaveKit/LastFm/LastFmImagePolicy.h"

#include "LyrewaveKit/LastFm/LastFmSettings.h"

#include <algorithm>
#include <cctype>

namespace lyrewave::LastFmImagePolicy {

const std::set<std::string, std::less<>>& allowedHosts() {
    static const auto hosts = [] {
        std::set<std::string, std::less<>> lowered;
        for (std::string host : LastFmSettings::read(LastFmSettings::imageHosts)) {
            std::ranges::transform(host, host.begin(), [](unsigned char c) { return std::tolower(c); });
            lowered.insert(std::move(host));
        }
        return lowered;
    }();
    return hosts;
}

std::optional<WebURL> allowedURL(std::string_view text) {
    // Tested before parsing; exactly 2048 bytes still pass. `isAllowed` alone doesn't check the
    // length.
    if (text.size() > maxURLLength)
        return std::nullopt;
    auto url = WebURL::parse(text);
    if (!url || !isAllowed(*url))
        return std::nullopt;
    return url;
}

bool isAllowed(const WebURL& url) {
    const std::optional<int> port = url.port();
    // Hosts match whole, so a subdomain needs its own entry.
    return url.scheme() == "https" && allowedHosts().contains(url.host()) && !url.user() && !url.password() &&
           (!port || *port == 443);
}

} // namespace lyrewave::LastFmImagePolicy
