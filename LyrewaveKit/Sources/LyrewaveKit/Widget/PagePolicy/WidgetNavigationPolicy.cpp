#include "WidgetNavigationPolicy.h"

#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"
#include "PageURL.h"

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
    return WidgetPathSafety::isInside(Path(*path), bundle) ? Decision::allow : Decision::cancel;
}

} // namespace WidgetNavigationPolicy

} // namespace lyrewave
