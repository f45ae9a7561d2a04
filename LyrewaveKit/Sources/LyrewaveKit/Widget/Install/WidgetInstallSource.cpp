/*
 * Builds package and gallery addresses, and reduces the app's links to the same package builders.
 * A link parser splits the text, picks the query values it needs and passes them to `request` or
 * `releaseRequest`, which check them before they enter an address. Those builders take their base
 * from the caller; only the gallery address reads the cached `site`.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallLink.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "Platform/Http/PercentEncoding.h"
#include "Platform/Http/WebURL.h"

#include <algorithm>
#include <initializer_list>

namespace lyrewave::WidgetInstallSource {

namespace {

constexpr std::string_view defaultSite = "https://lyrewave.invalid";

/// The base with each component appended as one path segment, before any query or fragment.
std::string appending(std::string_view base, std::initializer_list<std::string_view> components) {
    const auto tailStart = base.find_first_of("?#");
    std::string head(base.substr(0, tailStart));
    const std::string_view tail = tailStart == std::string_view::npos ? "" : base.substr(tailStart);
    for (const auto component : components) {
        // A base with or without a final slash gives the same single separator.
        if (!head.ends_with('/'))
            head += '/';
        // A "/" inside a component is escaped, so it cannot open a further segment.
        head += percentEncode(component, PercentEncodingSet::unreserved);
    }
    return head + std::string(tail);
}

std::string hostOf(std::string_view base) {
    // A base that does not parse yields an empty host here, yet the request is still made.
    const auto url = WebURL::parse(base);
    return url ? url->host() : std::string();
}

} // namespace

const std::string& site() {
    // The static is initialised once, even with several threads calling; a setting changed later
    // has no effect in this process.
    static const std::string value = [] {
        const auto& defaults = SharedDefaults::shared().defaults();
        return siteFrom(defaults ? defaults->string("makerSiteURL") : std::nullopt);
    }();
    return value;
}

std::string siteFrom(const std::optional<std::string>& setting) {
    if (!setting)
        return std::string(defaultSite);
    const auto url = WebURL::parse(*setting);
    // Looking for "#" in the raw text catches an empty fragment too. A setting that passes is
    // returned as written, not in a normalised form.
    if (!url || url->scheme() != "https" || url->host().empty() || url->path() != "/" || url->query() ||
        setting->find('#') != std::string::npos)
        return std::string(defaultSite);
    return *setting;
}

const RegularExpression& slugPattern() {
    static const RegularExpression pattern = *RegularExpression::compile("^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$");
    return pattern;
}

bool isValidSlug(std::string_view slug) {
    if (slug.empty())
        return false;
    // In some regular expression engines "$" also matches before a final line break; comparing the
    // range with the full length rules that out.
    const auto match = slugPattern().firstMatch(slug);
    return match && match->range.start == 0 && match->range.end == slug.size();
}

std::optional<WidgetInstallRequest> request(std::string_view slug, std::string_view base) {
    if (!isValidSlug(slug))
        return std::nullopt;
    const std::string file = std::string(slug) + ".lyrpak.zip";
    return WidgetInstallRequest{.slug = std::string(slug),
                                .downloadURL = appending(base, {"widgets", slug, file}),
                                .sourceHost = hostOf(base)};
}

std::optional<WidgetInstallRequest> releaseRequest(std::string_view slug, std::string_view version,
                                                   std::string_view base) {
    if (!isValidSlug(slug))
        return std::nullopt;
    const auto parsed = WidgetVersion::parse(version);
    // The version is printed again and must equal the input, so a release has a single spelling in
    // its address.
    if (!parsed || parsed->description() != version)
        return std::nullopt;
    const std::string file = std::string(slug) + ".lyrpak.zip";
    return WidgetInstallRequest{.slug = std::string(slug),
                                .downloadURL = appending(base, {"widgets", "releases", slug, version, file}),
                                .sourceHost = hostOf(base)};
}

std::optional<WidgetInstallRequest> parseInstallLink(std::string_view text, std::string_view base) {
    const auto link = WidgetInstallLink::split(text);
    // An absent host compares unequal, so "lyrewave:install-widget?widget=clock" is refused.
    if (!link || link->scheme != scheme || link->host != installLinkHost || link->queryItems.empty())
        return std::nullopt;
    const auto item = std::ranges::find(link->queryItems, "widget", &WidgetInstallLink::QueryItem::name);
    // The first "widget" item decides: "?widget&widget=clock" is refused, and the second is not
    // tried.
    if (item == link->queryItems.end() || !item->value)
        return std::nullopt;
    return request(*item->value, base);
}

std::optional<WidgetInstallRequest> parseReleaseLink(std::string_view text, std::string_view base) {
    const auto link = WidgetInstallLink::split(text);
    // Exactly two items here, and each name exactly once below, leave no room for an unknown or
    // repeated item.
    if (!link || link->scheme != scheme || link->host != releaseLinkHost || !link->path.empty() ||
        link->fragment || link->user || link->password || link->port || link->queryItems.size() != 2)
        return std::nullopt;
    const auto& items = link->queryItems;
    const auto named = [&](std::string_view name) {
        // A repeated name counts as absent: "widget=a&widget=b" gives no slug.
        return std::ranges::count(items, name, &WidgetInstallLink::QueryItem::name) == 1
                   ? std::ranges::find(items, name, &WidgetInstallLink::QueryItem::name)->value
                   : std::nullopt;
    };
    const auto slug = named("widget");
    const auto version = named("version");
    if (!slug || !version)
        return std::nullopt;
    return releaseRequest(*slug, *version, base);
}

std::string galleryURL(std::string_view appVersion) {
    const auto version = WidgetVersion::parse(appVersion);
    // Fields compare as numbers, so 4.10.0 and 5.0.0 count as later than 4.1, while 4.0.9 does
    // not. A version that does not parse gets the plain gallery address.
    const bool line41 = version && (version->major > 4 || (version->major == 4 && version->minor >= 1));
    return line41 ? appending(site(), {"widgets", "4.1"}) : appending(site(), {"widgets"});
}

} // namespace lyrewave::WidgetInstallSource
