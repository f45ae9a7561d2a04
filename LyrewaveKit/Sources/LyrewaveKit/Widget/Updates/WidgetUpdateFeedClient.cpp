/*
 * Downloads the feed index and its signature file, verifies the one with the other and hands back
 * the decoded feed. The app version picks the address and also the feed line that is accepted
 * afterwards, both through the same 4.1.0 boundary. Control runs from the client's two callbacks
 * into one coroutine, which fetches the files in turn and ends in the signature and line checks.
 * Transport failures surface as `network`, signature or key failures as `untrustedFeed`, and
 * content failures as `malformedFeed`.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeedClient.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"
#include "LyrewaveKit/Widget/Install/WidgetTransportRequest.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateError.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Crypto/Ed25519.h"
#include "Platform/Http/URLError.h"

namespace lyrewave {

namespace {

using Kind = WidgetUpdateError::Kind;

/// Whether the app version reads the feed of the 4.1 line; nothing for a text that is no version.
std::optional<bool> readsLine41(std::optional<std::string_view> appVersion) {
    // An absent version and an unreadable one differ: the first selects the plain index, the
    // second yields nothing and so no address at all.
    if (!appVersion)
        return false;
    const auto version = WidgetVersion::parse(*appVersion);
    if (!version)
        return std::nullopt;
    return *version >= WidgetVersion{4, 1, 0};
}

std::optional<std::string> feedFile(std::string_view base, std::optional<std::string_view> appVersion,
                                    std::string_view name) {
    const auto line41 = readsLine41(appVersion);
    if (!line41)
        return std::nullopt;
    std::string address(base);
    // Trailing slashes go first because the path brings its own: base "site//" with version 4.1.0
    // gives "site/widgets/feeds/4.1/index.json".
    while (address.ends_with('/'))
        address.pop_back();
    address += *line41 ? "/widgets/feeds/4.1/" : "/widgets/";
    address += name;
    return address;
}

// The parameters are taken by value because the coroutine frame must own them across the
// suspension.
Task<Bytes> fetchFile(std::string address, HttpSession::Settings settings, Duration idleTimeout) {
    auto request = WidgetTransportRequest::get(address, WidgetUpdateFeedClient::sizeLimit, idleTimeout);
    if (!request)
        throw WidgetUpdateError(Kind::network);
    HttpResponse response;
    try {
        const HttpSession session(std::move(settings));
        response = co_await session.send(std::move(*request));
    } catch (const URLError&) {
        throw WidgetUpdateError(Kind::network);
    }
    // Status 200 alone is not enough: a body that did not arrive completely is refused as well.
    if (response.head.status != 200 || response.end != HttpEnd::complete)
        throw WidgetUpdateError(Kind::network);
    co_return std::move(response.body);
}

// Both addresses are built before the first request, so an unreadable app version fails as
// `network` without any traffic. It also means `value_or(false)` never has to supply its default.
Task<WidgetUpdateFeed> fetch(std::string base, std::optional<std::string> appVersion,
                             std::optional<std::string> key, HttpSession::Settings settings,
                             Duration idleTimeout) {
    const auto index = WidgetUpdateFeedClient::indexURL(base, appVersion);
    const auto signature = WidgetUpdateFeedClient::signatureURL(base, appVersion);
    if (!index || !signature)
        throw WidgetUpdateError(Kind::network);
    const Bytes document = co_await fetchFile(*index, settings, idleTimeout);
    const Bytes signatureFile = co_await fetchFile(*signature, settings, idleTimeout);
    co_return WidgetUpdateFeedClient::verifiedFeed(document, signatureFile, key,
                                                   readsLine41(appVersion).value_or(false));
}

// Fixed ASCII set, independent of the locale and, unlike `std::isspace`, defined for negative
// `char` values.
bool isSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\v' || character == '\f';
}

} // namespace

// Calling an empty `std::function` would throw, hence the test. In the fallback both arguments are
// ignored and the client's own base and version apply.
Task<WidgetUpdateFeed> WidgetUpdateFeedClient::feed(std::string appVersion, std::string base) const {
    if (fetchFeedForVersion)
        return fetchFeedForVersion(std::move(appVersion), std::move(base));
    return fetchFeed();
}

WidgetUpdateFeed WidgetUpdateFeedClient::verifiedFeed(ByteView document, ByteView signature,
                                                      const std::optional<std::string>& publicKeyBase64,
                                                      bool expectsLine41) {
    std::string_view text = asText(signature);
    if (!Text::isValidUTF8(text))
        throw WidgetUpdateError(Kind::untrustedFeed);
    // Only the signature text is trimmed, so a final newline in its file does no harm; `document`
    // stays untouched, since one changed byte would break the verification.
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        throw WidgetUpdateError(Kind::untrustedFeed);
    const auto signatureBytes = Base64::decode(text);
    const auto key = publicKeyBase64 ? Base64::decode(*publicKeyBase64) : std::nullopt;
    // The order matters: both optionals are tested before they are dereferenced, and the key must
    // have the 32 bytes of an Ed25519 public key before it is used.
    if (!signatureBytes || !key || key->size() != 32 || !Ed25519::verify(*signatureBytes, document, *key))
        throw WidgetUpdateError(Kind::untrustedFeed);
    WidgetUpdateFeed feed;
    try {
        feed = WidgetUpdateFeed::decode(document);
    } catch (const JsonError&) {
        throw WidgetUpdateError(Kind::malformedFeed);
    }
    // A correctly signed feed of the other line is still refused. Version 2 without "appLine"
    // fails on both branches, as an empty optional never equals "4.1", and so does version 1 with
    // a line.
    const bool isExpected = expectsLine41 ? feed.feedVersion == 2 && feed.appLine == "4.1"
                                          : feed.feedVersion == 1 && !feed.appLine;
    if (!isExpected)
        throw WidgetUpdateError(Kind::malformedFeed);
    return feed;
}

std::optional<std::string> WidgetUpdateFeedClient::indexURL(std::string_view base,
                                                            std::optional<std::string_view> appVersion) {
    return feedFile(base, appVersion, "index.json");
}

std::optional<std::string> WidgetUpdateFeedClient::signatureURL(std::string_view base,
                                                                std::optional<std::string_view> appVersion) {
    return feedFile(base, appVersion, "index.json.sig");
}

std::optional<std::string> WidgetUpdateFeedClient::feedAudience(std::string_view appVersion) {
    const auto line41 = readsLine41(appVersion);
    if (!line41)
        return std::nullopt;
    return *line41 ? "widgets-feed-4.1-v1" : "widgets-index-v1";
}

WidgetUpdateFeedClient WidgetUpdateFeedClient::live(std::string base, std::optional<std::string> appVersion,
                                                    std::optional<std::string> publicKeyBase64,
                                                    HttpSession::Settings settings, Duration idleTimeout) {
    // Each callback holds copies of the settings and passes copies on to the coroutine, so a
    // running task depends on neither the client nor the caller's arguments. The second callback
    // replaces base and version but keeps the same key.
    return {
        .fetchFeed = [=] { return fetch(base, appVersion, publicKeyBase64, settings, idleTimeout); },
        .fetchFeedForVersion =
            [=](std::string version, std::string site) {
                return fetch(std::move(site), std::move(version), publicKeyBase64, settings, idleTimeout);
            },
    };
}

WidgetUpdateFeedClient WidgetUpdateFeedClient::placeholder() {
    return {.fetchFeed = [] { return failedTask<WidgetUpdateFeed>(WidgetUpdateError(Kind::network)); },
            .fetchFeedForVersion = {}};
}

WidgetUpdateFeedClient WidgetUpdateFeedClientKey::liveValue() {
    const auto& defaults = SharedDefaults::shared().defaults();
    // With no app version given, `fetchFeed` reads the plain index; callers wanting another line
    // go through `feed`. A missing key setting shows up only after the download, as
    // `untrustedFeed`.
    return WidgetUpdateFeedClient::live(
        WidgetInstallSource::siteFrom(defaults ? defaults->string("makerSiteURL") : std::nullopt),
        std::nullopt, defaults ? defaults->string("widgetFeedPublicKey") : std::nullopt);
}

} // namespace lyrewave
