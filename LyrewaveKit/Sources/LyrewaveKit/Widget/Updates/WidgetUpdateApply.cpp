/*
 * Picks the kind of download address by the app version and pairs the request with the values that
 * the same feed entry states for the download.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateApply.h"

#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"

namespace lyrewave::WidgetUpdateApply {

std::optional<std::pair<WidgetInstallRequest, WidgetDownloadExpectation>>
installRequest(const WidgetUpdateFeedEntry& entry, std::string_view base,
               const std::optional<std::string>& appVersion) {
    bool readsReleases = false;
    if (appVersion) {
        const auto version = WidgetVersion::parse(*appVersion);
        if (!version)
            return std::nullopt;
        // Inclusive: 4.1.0 gets the release's address, 4.0.9 the latest one.
        readsReleases = *version >= WidgetVersion{4, 1, 0};
    }
    auto request = readsReleases ? WidgetInstallSource::releaseRequest(entry.slug, entry.version, base)
                                 : WidgetInstallSource::request(entry.slug, base);
    if (!request)
        return std::nullopt;
    // The expectation carries the entry's version in both cases, although only the release address
    // is built from it; the latest address is made from the slug alone.
    return std::pair{std::move(*request),
                     WidgetDownloadExpectation{.sha256 = entry.sha256,
                                               .signatureBase64 = entry.signature,
                                               .authorPublicKeyBase64 = entry.authorPublicKey,
                                               .expectedManifestID = entry.id,
                                               .expectedManifestVersion = entry.version}};
}

} // namespace lyrewave::WidgetUpdateApply
