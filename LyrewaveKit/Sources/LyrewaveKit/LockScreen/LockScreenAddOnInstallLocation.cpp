#include "LyrewaveKit/LockScreen/LockScreenAddOnInstallLocation.h"

#include <array>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace lyrewave::LockScreenAddOnInstallLocation {

Path realHomeDirectory() {
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    const uid_t user = getuid();
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return Path(found->pw_dir) / "";
    // Without an entry there is no better guess than the usual place for the login name.
    const char* login = getlogin();
    return Path("/home") / (login ? login : std::to_string(user)) / "";
}

Path application(const Path& home) {
    return home / "Library" / "Application Support" / bundleIdentifier / bundleName;
}

} // namespace lyrewave::LockScreenAddOnInstallLocation
