#include "AddOnKit/Removal/AddOnFiles.h"

#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/Files/Folders.h"

namespace lyrewave {

const std::string_view AddOnFiles::bundleIdentifier = AddOnInstallLocation::bundleIdentifier;

Path AddOnFiles::supportDirectory() {
    return AddOnInstallLocation::supportDirectory(Folders::home());
}

} // namespace lyrewave
