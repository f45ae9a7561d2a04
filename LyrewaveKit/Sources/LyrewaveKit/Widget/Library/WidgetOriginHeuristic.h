#pragma once

#include "Platform/Files/FileError.h"

#include <vector>

/// A guess whether a package folder that the user picked came from the internet.
namespace lyrewave::WidgetOriginHeuristic {

/// `XDG_DOWNLOAD_DIR` of the user's "user-dirs.dirs", else "~/Downloads".
[[nodiscard]] std::vector<Path> downloadsFolders();

/// Whether the item (a link followed) carries the mark that browsers and downloaders set:
/// "user.com.apple.quarantine" or "user.xdg.origin.url".
[[nodiscard]] bool hasQuarantineAttribute(const Path& item);

/// True with the mark, or when the item lies below one of the folders, links in both resolved; a download
/// folder itself does not count.
[[nodiscard]] bool isLikelyDownloaded(const Path& item, bool hasQuarantineAttribute,
                                      const std::vector<Path>& downloadsFolders);

} // namespace lyrewave::WidgetOriginHeuristic
