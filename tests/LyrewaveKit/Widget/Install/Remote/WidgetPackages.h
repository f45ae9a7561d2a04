#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"
#include "SignedBundles.h"

#include <map>
#include <string>

namespace lyrewave::test {

/// One widget release as its author publishes it.
struct WidgetRelease {
    std::string id;
    std::string name;
    std::string version;
    /// A JSON array's members, such as "\"artwork\"".
    std::string permissions;
    /// Signs the bundle and declares the key in the manifest; none leaves it unsigned.
    const AuthorKey* author = nullptr;
    std::map<std::string, std::string> files = {{"index.html", "<p>widget</p>"}};
    /// Further manifest members, "," first.
    std::string extra;
};

/// The release's "<name>.lyrpak" folder, zipped with deflate, every file under it.
[[nodiscard]] Bytes widgetArchive(const WidgetRelease& release);

} // namespace lyrewave::test
