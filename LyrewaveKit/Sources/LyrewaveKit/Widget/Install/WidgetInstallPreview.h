#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// What the review of one validated package shows.
struct WidgetInstallPreview {
    /// The manifest's identifier, name and version, the version about to be installed.
    std::string id;
    std::string name;
    std::string version;
    /// Empty when the manifest names none.
    std::string author;
    /// The host the package comes from.
    std::string sourceHost;
    /// As the manifest lists them, repeats kept; empty when it lists none.
    std::vector<WidgetPermission> permissions;
    /// Those of `permissions` that the installed version does not declare; empty for a first install.
    std::vector<WidgetPermission> addedPermissions;
    /// A widget of the same identifier is installed, whatever its version.
    bool isUpdate = false;
    /// The installed version; absent for a first install.
    std::optional<std::string> previousVersion;
    /// The author key this package offers differs from the one pinned for the identifier.
    bool isKeyRotation = false;

    bool operator==(const WidgetInstallPreview&) const = default;
};

} // namespace lyrewave
