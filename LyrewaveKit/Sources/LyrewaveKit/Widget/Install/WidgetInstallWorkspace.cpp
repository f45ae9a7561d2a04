/*
 * Creates and deletes the folder of one install run. `mkdir` itself tests whether a name is free,
 * which leaves no gap between checking and taking it.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallWorkspace.h"

#include "Platform/Base/UUID.h"
#include "Platform/Files/Folders.h"

#include <sys/stat.h>

namespace lyrewave::WidgetInstallWorkspace {

namespace {

constexpr int attempts = 16;

} // namespace

Path create() {
    const Path base = Folders::temporary();
    int number = EEXIST;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Path folder = base / ("lyrpak-install-" + UUID::random().text());
        if (::mkdir(folder.c_str(), 0700) == 0) {
            // The mask may have narrowed it further, never widened it; make it exactly the owner's.
            ::chmod(folder.c_str(), 0700);
            return folder;
        }
        number = errno;
        // Only a taken name is worth another try; after 16 of them `EEXIST` is what gets thrown.
        if (number != EEXIST)
            break;
    }
    throw FileError("create", base / "lyrpak-install", number);
}

void remove(const Path& workspace) noexcept {
    // The error-code overload reports file-system errors without throwing, which `noexcept` would
    // turn into termination.
    std::error_code ignored;
    std::filesystem::remove_all(workspace, ignored);
}

} // namespace lyrewave::WidgetInstallWorkspace
