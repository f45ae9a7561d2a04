#pragma once

#include "LyrewaveKit/Widget/Install/WidgetInstallRequest.h"
#include "Platform/Text/RegularExpression.h"

#include <optional>
#include <string>
#include <string_view>

/// Where widget packages come from: download addresses on the maker's site, and the install links of the
/// app's "lyrewave" scheme. Pure computation on texts; safe on any thread. Every refusal is an absent
/// result.
namespace lyrewave::WidgetInstallSource {

/// The maker's site: "makerSiteURL" of the family's shared settings when it is an absolute https address
/// with a host and no path, else "https://lyrewave.invalid", which never resolves. Read once, on first use.
[[nodiscard]] const std::string& site();
/// The site that a "makerSiteURL" value gives, by the rule above.
[[nodiscard]] std::string siteFrom(const std::optional<std::string>& setting);

inline constexpr std::string_view scheme = "lyrewave";
inline constexpr std::string_view installLinkHost = "install-widget";
inline constexpr std::string_view releaseLinkHost = "install-widget-release";

/// "^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?$", compiled once. A slug must match it over its whole text.
[[nodiscard]] const RegularExpression& slugPattern();
[[nodiscard]] bool isValidSlug(std::string_view slug);

/// base/widgets/<slug>/<slug>.lyrpak.zip, for a valid slug.
[[nodiscard]] std::optional<WidgetInstallRequest> request(std::string_view slug, std::string_view base);
/// base/widgets/releases/<slug>/<version>/<slug>.lyrpak.zip, for a valid slug and a version written in
/// its canonical form (1.2.3, not 01.2.3 or 1.2).
[[nodiscard]] std::optional<WidgetInstallRequest>
releaseRequest(std::string_view slug, std::string_view version, std::string_view base);

/// lyrewave://install-widget?widget=<slug>: the first "widget" item's value as the slug of `request`.
/// Scheme and host are compared exactly; path, fragment, other items, user, password and port are ignored.
[[nodiscard]] std::optional<WidgetInstallRequest> parseInstallLink(std::string_view text,
                                                                   std::string_view base);
/// lyrewave://install-widget-release?widget=<slug>&version=<version>, strictly: the two items in either
/// order and nothing else, no path (not even "/"), fragment, user, password or port; then `releaseRequest`.
[[nodiscard]] std::optional<WidgetInstallRequest> parseReleaseLink(std::string_view text,
                                                                   std::string_view base);

/// site/widgets, or site/widgets/4.1 for an app version from 4.1.0 on.
[[nodiscard]] std::string galleryURL(std::string_view appVersion);

} // namespace lyrewave::WidgetInstallSource
