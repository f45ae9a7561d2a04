/*
 * Finds a widget's images without letting a path or link lead out of its folder, and collects the
 * folder names seen by a scan.
 */
#include "LyrewaveKit/Widget/Library/WidgetPackage.h"

#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"

namespace lyrewave {

std::optional<Path> WidgetPackage::image(const std::optional<std::string>& path) const {
    if (!path || !WidgetPathSafety::isSafeRelativePath(*path))
        return std::nullopt;
    Path file = url / *path;
    std::error_code error;
    if (!WidgetPathSafety::isInside(file, url) ||
        !std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return std::nullopt;
    // Shown outside the bundle's own rules, so a link may not lead out of it.
    std::error_code rootError;
    // A dangling link passes the existence test above but fails here. Both sides are resolved,
    // since the widget's folder may itself be reached through a link.
    const Path resolved = std::filesystem::canonical(file, error);
    const Path root = std::filesystem::canonical(url, rootError);
    if (error || rootError || !WidgetPathSafety::isInside(resolved, root))
        return std::nullopt;
    return file;
}

std::set<std::string> WidgetScanResult::onDiskIds() const {
    std::set<std::string> identifiers;
    // Folder names are used, not manifest identifiers, because a broken folder may have no
    // readable manifest.
    for (const WidgetPackage& widget : widgets)
        identifiers.insert(widget.url.filename().string());
    for (const BrokenWidget& folder : broken)
        identifiers.insert(folder.url.filename().string());
    return identifiers;
}

} // namespace lyrewave
