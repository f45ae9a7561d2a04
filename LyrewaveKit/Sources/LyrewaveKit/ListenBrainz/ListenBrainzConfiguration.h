#pragma once

#include "Platform/Defaults/Defaults.h"
#include "Platform/Http/HttpSession.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// The endpoints and constants of the ListenBrainz account. Every address is https; hosts come from the
/// settings below, with the public services by default. The maker's token, revoke and redirect addresses
/// stay under the reserved name "lyrewave.invalid", which never resolves, until the main app sets
/// "makerSiteURL": they receive authorisation codes and refresh tokens.
struct ListenBrainzConfiguration {
    /// Registered with MetaBrainz; no secret.
    std::string clientID = "Qm7TrwPa2VnYe4HbXc9LsKfJ";
    /// Ends with "/"; "1/..." is appended.
    std::string apiBase = "https://api.listenbrainz.org/";
    std::string authorizeURL = "https://metabrainz.org/oauth2/authorize";
    std::string userInfoURL = "https://metabrainz.org/oauth2/userinfo";
    std::string tokenFunctionURL = "https://lyrewave.invalid/api/listenbrainz/token";
    std::string revokeFunctionURL = "https://lyrewave.invalid/api/listenbrainz/revoke";
    std::string redirectURI = "https://lyrewave.invalid/listenbrainz/callback";
    std::string callbackScheme = "lyrewave";
    std::string callbackHost = "listenbrainz-auth";
    std::vector<std::string> scopes = {"profile", "listenbrainz:submit-listens"};
    /// The main bundle's short version, else "0".
    std::string clientVersion = "0";
    bool isOAuthEnabled = false;

    bool operator==(const ListenBrainzConfiguration&) const = default;

    /// MetaBrainz sign-in may be offered.
    [[nodiscard]] bool isOAuthAvailable() const { return isOAuthEnabled && !clientID.empty(); }

    /// The constants above with the bundle's version; read once.
    [[nodiscard]] static const ListenBrainzConfiguration& standard();
    /// From the program's settings and, for the maker's site, the family's shared suite: an address that
    /// is missing keeps its default, and one that is not https too, with a log line.
    [[nodiscard]] static ListenBrainzConfiguration fromSettings(const std::optional<Defaults>& program,
                                                                const std::optional<Defaults>& shared);
};

/// The web sites that recent listens link to, each https with no path.
struct ListenBrainzLinks {
    std::string musicBrainz = "https://musicbrainz.org";
    std::string listenBrainz = "https://listenbrainz.org";
    std::string coverArt = "https://coverartarchive.org";

    bool operator==(const ListenBrainzLinks&) const = default;

    [[nodiscard]] static ListenBrainzLinks fromSettings(const std::optional<Defaults>& program);
};

/// The HTTP session's trust and connect-to settings, for tests and odd networks.
[[nodiscard]] HttpSession::Settings listenBrainzSessionSettings(const std::optional<Defaults>& program);

namespace ListenBrainzURL {
/// `base` with one "/" and then `path` after it.
[[nodiscard]] std::string appending(std::string_view base, std::string_view path);
/// The text as one percent-encoded path segment: nothing but letters, digits and "-._~" stays as it is,
/// and "." and ".." are written as "%2E" and "%2E%2E", which no parser takes for a step.
[[nodiscard]] std::string segment(std::string_view text);
} // namespace ListenBrainzURL

} // namespace lyrewave
