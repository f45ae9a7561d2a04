#include "WidgetNavigationPolicy.h"

#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"
#include "PageURL.h"

#include <filesystem>

namespace lyrewave {

namespace WidgetNavigationPolicy {

Decision decision(const std::optional<std::string_view>& url, const Path& bundle) {
    const auto parsed = url ? PageURL::parse(*url) : std::nullopt;
    if (!parsed)
        return Decision::cancel;
    if (PageURL::equalIgnoringASCIICase(parsed->scheme, "about"))
        return Decision::allow;
    if (!PageURL::equalIgnoringASCIICase(parsed->scheme, "file"))
        return Decision::cancel;
    if (parsed->host && !parsed->host->empty() &&
        !PageURL::equalIgnoringASCIICase(*parsed->host, "localhost"))
        return Decision::cancel;
    const auto path = PageURL::percentDecoded(parsed->path);
    if (!path || !path->starts_with('/'))
        return Decision::cancel;
    // Where the browser goes: its dots removed as it removes them, a ".." after an empty segment taking
    // only that segment; the empty segments that are left Linux then takes as one.
    const Path target(PageURL::withoutDotSegments(*path));
    if (!WidgetPathSafety::isInside(target, bundle))
        return Decision::cancel;
    // A link inside a widget installed from a folder may lead out of it: what the page would load must
    // lie inside the bundle also once every link on the way is followed.
    std::error_code error;
    const Path resolved = std::filesystem::weakly_canonical(target, error);
    if (error)
        return Decision::cancel;
    const Path resolvedBundle = std::filesystem::weakly_canonical(bundle, error);
    if (error)
        return Decision::cancel;
    return WidgetPathSafety::isInside(resolved, resolvedBundle) ? Decision::allow : Decision::cancel;
}

} // namespace WidgetNavigationPolicy

} // namespace lyrewave
