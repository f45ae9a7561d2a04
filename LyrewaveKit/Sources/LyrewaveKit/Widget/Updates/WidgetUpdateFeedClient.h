#pragma once

#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"
#include "Platform/Async/Instant.h"
#include "Platform/Async/Task.h"
#include "Platform/Http/HttpSession.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// Fetches the maker's signed update feed and its signature, checks the signature over the exact bytes
/// with the feed key, then decodes the feed and checks that it is the one the app's line reads. Every
/// failure is a `WidgetUpdateError`.
struct WidgetUpdateFeedClient {
    /// The feed the client was made for.
    std::function<Task<WidgetUpdateFeed>()> fetchFeed;
    /// The feed of an app version on a site; may be empty.
    std::function<Task<WidgetUpdateFeed>(std::string appVersion, std::string base)> fetchFeedForVersion;

    /// `fetchFeedForVersion` when there is one, else `fetchFeed`.
    [[nodiscard]] Task<WidgetUpdateFeed> feed(std::string appVersion, std::string base) const;

    /// Each file at most this many bytes, counted as they arrive.
    static constexpr std::uint64_t sizeLimit = 524'288;

    /// Reads base/widgets/… over https, each file on a session of its own with its own `idleTimeout`
    /// (connecting included), following redirects only within its address's origin, at most 16. Without an
    /// app version the plain index; without a key, or with one that is no Ed25519 key, `untrustedFeed`.
    [[nodiscard]] static WidgetUpdateFeedClient live(std::string base, std::optional<std::string> appVersion,
                                                     std::optional<std::string> publicKeyBase64,
                                                     HttpSession::Settings settings = {},
                                                     Duration idleTimeout = std::chrono::seconds(20));
    /// `fetchFeed` fails with `network` without a request; no `fetchFeedForVersion`.
    [[nodiscard]] static WidgetUpdateFeedClient placeholder();

    /// base/widgets/index.json below 4.1.0, base/widgets/feeds/4.1/index.json from it on; nothing for an
    /// app version that is no version. Without one, the plain index.
    [[nodiscard]] static std::optional<std::string> indexURL(std::string_view base,
                                                             std::optional<std::string_view> appVersion);
    /// As `indexURL`, with "index.json.sig".
    [[nodiscard]] static std::optional<std::string> signatureURL(std::string_view base,
                                                                 std::optional<std::string_view> appVersion);
    /// "widgets-index-v1" below 4.1.0, "widgets-feed-4.1-v1" from it on, nothing for no version.
    [[nodiscard]] static std::optional<std::string> feedAudience(std::string_view appVersion);

    /// The checks after the download: the signature text trimmed, strict Base64, verified over `document`
    /// as it is; only then the feed decoded and its line checked.
    [[nodiscard]] static WidgetUpdateFeed verifiedFeed(ByteView document, ByteView signature,
                                                       const std::optional<std::string>& publicKeyBase64,
                                                       bool expectsLine41);
};

/// The registry's `widgetUpdateFeedClient`: over the "makerSiteURL" and "widgetFeedPublicKey" settings of
/// the App-Group suite, read once.
struct WidgetUpdateFeedClientKey {
    using Value = WidgetUpdateFeedClient;
    static constexpr std::string_view name = "widgetUpdateFeedClient";
    static Value liveValue();
    static Value placeholderValue() { return WidgetUpdateFeedClient::placeholder(); }
};

} // namespace lyrewave
