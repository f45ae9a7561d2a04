/*
 * Converts between a loop's file name and the URL a page uses for it, applying the same file-name
 * check in both directions. sourceURL() sets the manifest's and the user's conditions before
 * url().
 */
#include "WidgetMotionArtworkScheme.h"

#include "LyrewaveKit/Artwork/MotionArtworkLoopStore.h"
#include "PageURL.h"

namespace lyrewave {

namespace WidgetMotionArtworkScheme {

std::optional<std::string> url(std::string_view loopID) {
    if (!MotionArtworkLoopStore::isValidFileName(loopID))
        return std::nullopt;
    return std::string(scheme) + "://" + std::string(host) + "/" + std::string(loopID);
}

std::optional<std::string> loopID(const std::optional<std::string_view>& url) {
    const auto parsed = url ? PageURL::parse(*url) : std::nullopt;
    // User, port, query and fragment are tested for presence, not content, so one that is present
    // but empty refuses the URL too.
    if (!parsed || !PageURL::equalIgnoringASCIICase(parsed->scheme, scheme) || !parsed->host ||
        !PageURL::equalIgnoringASCIICase(*parsed->host, host) || parsed->userInfo || parsed->port ||
        parsed->query || parsed->fragment || !parsed->path.starts_with('/'))
        return std::nullopt;
    // Drops only the leading slash and decodes nothing, so an escape such as "%2e" meets the name
    // check as written.
    std::string name = parsed->path.substr(1);
    if (!MotionArtworkLoopStore::isValidFileName(name))
        return std::nullopt;
    return name;
}

} // namespace WidgetMotionArtworkScheme

namespace WidgetMotionArtwork {

std::optional<std::string> sourceURL(const WidgetManifest& manifest, bool turnedOff,
                                     const std::optional<std::string_view>& loopID) {
    // A manifest that does not state its support counts as not supporting motion artwork.
    if (!loopID || !manifest.supportsMotionArtwork.value_or(false) ||
        !manifest.hasPermission(WidgetPermission::artwork) || turnedOff)
        return std::nullopt;
    return WidgetMotionArtworkScheme::url(*loopID);
}

} // namespace WidgetMotionArtwork

} // namespace lyrewave
