#pragma once

#include "AddOnInstaller/Model/InstallerClients.h"

namespace lyrewave {

/// The quarantine mark that a download leaves on an item.
inline constexpr std::string_view quarantineAttribute = "user.com.apple.quarantine";

/// The installer's clients on the real system. `close` asks the application to end. Call on the main
/// thread; the copy and the launch do their work on the pool.
[[nodiscard]] InstallerClients liveInstallerClients(std::function<void()> close);

/// The add-on bundles in /Applications and `home`/Applications, and the folders below them: any bundle
/// whose identifier is the add-on's, without looking inside bundles.
[[nodiscard]] std::vector<Path> addOnCopiesInApplications(const Path& home);

} // namespace lyrewave
