/*
 * Composes both paths from the given home folder; the bundle's path lies inside the support
 * folder.
 */
#include "AddOnShared/AddOnInstallLocation.h"

namespace lyrewave::AddOnInstallLocation {

Path supportDirectory(const Path& home) {
    return home / "Library" / "Application Support" / bundleIdentifier;
}

Path appURL(const Path& home) {
    return supportDirectory(home) / appName;
}

} // namespace lyrewave::AddOnInstallLocation
