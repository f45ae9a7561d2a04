/*
 * Supplies the add-on's identifier and support folder from the shared install location, and the
 * link resolution used to compare bundles.
 */
#include "AddOnKit/Removal/AddOnFiles.h"

#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Files/Folders.h"

#include <filesystem>

namespace lyrewave {

const std::string_view AddOnFiles::bundleIdentifier = AddOnInstallLocation::bundleIdentifier;

Path AddOnFiles::supportDirectory() {
    return AddOnInstallLocation::supportDirectory(Folders::home());
}

Path AddOnFiles::resolvingLinks(const Path& location) {
    // With `error` passed, a missing path is reported there instead of thrown.
    std::error_code error;
    Path canonical = std::filesystem::canonical(location, error);
    return error ? location : canonical;
}

} // namespace lyrewave
