/*
 * Judges from two signs whether an item probably came from a download: an extended attribute on
 * it, or a place below the download folder. isLikelyDownloaded takes both as arguments and does
 * not call the two functions that find them, so the result depends on what the caller passes and
 * on the links on disk.
 */
#include "LyrewaveKit/Widget/Library/WidgetOriginHeuristic.h"

#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <sys/xattr.h>

namespace lyrewave::WidgetOriginHeuristic {

namespace {

/// The value of `XDG_DOWNLOAD_DIR="…"`, with a leading "$HOME" put in.
std::optional<Path> configuredDownloads() {
    const auto bytes = Files::tryRead(Folders::configuration() / "user-dirs.dirs");
    if (!bytes)
        return std::nullopt;
    const std::string content(bytes->begin(), bytes->end());
    constexpr std::string_view prefix = "XDG_DOWNLOAD_DIR=\"";
    for (std::size_t start = 0; start < content.size();) {
        // A last line without a newline ends at the content's end; start then passes the size and
        // the loop stops. The first line with a usable value wins.
        const std::size_t end = std::min(content.find('\n', start), content.size());
        const std::string_view line = std::string_view(content).substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(prefix) || !line.ends_with('"'))
            continue;
        std::string_view value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME"))
            return Folders::home().string() + std::string(value.substr(5));
        if (value.starts_with('/'))
            return Path(value);
    }
    return std::nullopt;
}

} // namespace

std::vector<Path> downloadsFolders() {
    return {configuredDownloads().value_or(Folders::home() / "Downloads")};
}

bool hasQuarantineAttribute(const Path& item) {
    if (item.empty())
        return false;
    // With a size of 0 the call only reports the value's length, so even an empty attribute gives
    // 0 and counts; -1 means absent or unreadable.
    return ::getxattr(item.c_str(), "user.com.apple.quarantine", nullptr, 0) >= 0 ||
           ::getxattr(item.c_str(), "user.xdg.origin.url", nullptr, 0) >= 0;
}

bool isLikelyDownloaded(const Path& item, bool hasQuarantineAttribute,
                        const std::vector<Path>& downloadsFolders) {
    if (hasQuarantineAttribute)
        return true;
    const auto components = [](const Path& path) {
        std::error_code error;
        Path resolved = std::filesystem::weakly_canonical(path.lexically_normal(), error);
        if (error)
            resolved = path.lexically_normal();
        std::vector<std::string> parts;
        for (const Path& part : resolved)
            if (!part.empty())
                parts.push_back(part.string());
        return parts;
    };
    const std::vector<std::string> itemParts = components(item);
    for (const Path& folder : downloadsFolders) {
        const std::vector<std::string> folderParts = components(folder);
        // Whole components are compared, so "/home/u/Downloads2/a" is not below
        // "/home/u/Downloads". The strict size test keeps the folder itself out.
        if (folderParts.size() < itemParts.size() &&
            std::equal(folderParts.begin(), folderParts.end(), itemParts.begin()))
            return true;
    }
    return false;
}

} // namespace lyrewave::WidgetOriginHeuristic
