#pragma once

#include "AddOnInstaller/Model/InstallerClients.h"

namespace lyrewave {

/// The quarantine mark that a download leaves on an item.
inline constexpr std::string_view quarantineAttribute = "user.com.apple.quarantine";

/// The add-on bundles in /Applications and `home`/Applications, and the folders below them: any bundle
/// whose identifier is the add-on's, without looking inside bundles.
[[nodiscard]] std::vector<Path> addOnCopiesInApplications(const Path& home);

} // namespace lyrewave
