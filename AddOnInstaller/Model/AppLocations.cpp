#include "AddOnInstaller/Model/AppLocations.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lyrewave::AppLocations {
namespace {

/// The path with "." and ".." resolved and no trailing separator, as the file system would read it.
std::string standardized(const Path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

bool startsBelow(std::string_view path, std::string_view root) {
    return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

std::string lowerCased(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

bool isInsidePackage(const Path& item) {
    const Path folder = Path(standardized(item)).parent_path();
    return std::ranges::any_of(folder, [](const Path& component) {
        const std::string name = component.string();
        const auto dot = name.rfind('.');
        if (dot == std::string::npos)
            return false;
        return std::ranges::find(packageExtensions, lowerCased(name.substr(dot + 1))) !=
               packageExtensions.end();
    });
}

bool isInApplications(const Path& bundle, const Path& home) {
    const std::string path = standardized(bundle);
    const std::string ownApplications = standardized(Path(standardized(home)) / "Applications");
    if (!startsBelow(path, "/Applications") && !startsBelow(path, ownApplications))
        return false;
    return !isInsidePackage(bundle);
}

bool isUsable(const Path& bundle, const Path& home) {
    const std::string path = standardized(bundle);
    if (path.contains("/.Trash/") || path.contains("/.Trashes/"))
        return false;
    if (startsBelow(path, standardized(Path(standardized(home)) / "Library/Developer")))
        return false;
    return !isInsidePackage(bundle);
}

} // namespace lyrewave::AppLocations
