/*
 * Builds the account's endpoints, the link sites and the HTTP session options from optional
 * settings suites laid over built-in defaults. Web addresses pass through one filter that demands
 * https with a host and strips trailing slashes, so the builders can append fixed paths without
 * doubling a slash. Settings are applied one by one, so a bad one does not affect the others. The
 * URL helpers at the end join a path to a base and encode single segments.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzConfiguration.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Http/PercentEncoding.h"
#include "Platform/Http/WebURL.h"

namespace lyrewave {
namespace {

constexpr Logger logger = KitLoggers::listenBrainzAccount;

bool isHttps(const std::string& text) {
    const auto url = WebURL::parse(text);
    return url && url->scheme() == "https" && !url->host().empty();
}

/// The https address stored under `key`, without a trailing "/", else nothing.
std::optional<std::string> address(const std::optional<Defaults>& defaults, std::string_view key) {
    if (!defaults)
        return std::nullopt;
    auto text = defaults->string(key);
    if (!text)
        return std::nullopt;
    if (!isHttps(*text)) {
        logger.error("Setting %{public}s is not an https address; its default stays", key);
        return std::nullopt;
    }
    while (text->ends_with('/'))
        text->pop_back();
    return text;
}

} // namespace

// The lambda runs on the first call only, and C++ makes that initialisation thread-safe. Later
// calls return the same const object, so a caller that wants changes copies it, as `fromSettings`
// does.
const ListenBrainzConfiguration& ListenBrainzConfiguration::standard() {
    static const ListenBrainzConfiguration configuration = [] {
        ListenBrainzConfiguration value;
        value.clientVersion = Bundle::main().infoText("CFBundleShortVersionString").value_or("0");
        return value;
    }();
    return configuration;
}

ListenBrainzConfiguration ListenBrainzConfiguration::fromSettings(const std::optional<Defaults>& program,
                                                                  const std::optional<Defaults>& shared) {
    ListenBrainzConfiguration configuration = standard();
    // `address` has stripped the slash that `apiBase` must end with, so it is put back here.
    if (const auto api = address(program, "ListenBrainzConfiguration.apiBase"))
        configuration.apiBase = *api + "/";
    // One root sets both addresses, so they stay on one server; the three maker addresses below
    // move together in the same way.
    if (const auto root = address(program, "ListenBrainzConfiguration.metaBrainzRoot")) {
        configuration.authorizeURL = *root + "/oauth2/authorize";
        configuration.userInfoURL = *root + "/oauth2/userinfo";
    }
    if (const auto maker = address(shared, "makerSiteURL")) {
        configuration.tokenFunctionURL = *maker + "/api/listenbrainz/token";
        configuration.revokeFunctionURL = *maker + "/api/listenbrainz/revoke";
        configuration.redirectURI = *maker + "/listenbrainz/callback";
    }
    // A suite without the flag means off; without any suite the value from `standard()` stands.
    if (program)
        configuration.isOAuthEnabled =
            program->boolean("ListenBrainzConfiguration.isOAuthEnabled").value_or(false);
    return configuration;
}

ListenBrainzLinks ListenBrainzLinks::fromSettings(const std::optional<Defaults>& program) {
    ListenBrainzLinks links;
    if (const auto site = address(program, "ListenBrainzLinks.musicBrainz"))
        links.musicBrainz = *site;
    if (const auto site = address(program, "ListenBrainzLinks.listenBrainz"))
        links.listenBrainz = *site;
    if (const auto site = address(program, "ListenBrainzLinks.coverArt"))
        links.coverArt = *site;
    return links;
}

HttpSession::Settings listenBrainzSessionSettings(const std::optional<Defaults>& program) {
    HttpSession::Settings settings;
    if (!program)
        return settings;
    if (const auto file = program->string("HTTPSession.caFile"))
        settings.caFile = Path(*file);
    // Entries that are not strings are passed over without a log line; the others keep their
    // order.
    if (const auto entries = program->array("HTTPSession.connectTo"))
        for (const PropertyList& entry : *entries)
            if (const auto* text = entry.getIf<std::string>())
                settings.connectTo.push_back(*text);
    return settings;
}

namespace ListenBrainzURL {

std::string appending(std::string_view base, std::string_view path) {
    std::string url(base);
    if (!url.ends_with('/'))
        url += '/';
    while (path.starts_with('/'))
        path.remove_prefix(1);
    url += path;
    return url;
}

std::string segment(std::string_view text) {
    if (text == ".")
        return "%2E";
    if (text == "..")
        return "%2E%2E";
    // A "/" is outside the unreserved set, so "a/b" becomes "a%2Fb" and stays one segment.
    return percentEncode(text, PercentEncodingSet::unreserved);
}

} // namespace ListenBrainzURL
} // namespace lyrewave
