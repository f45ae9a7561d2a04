/*
 * Finds the folder for port sockets and turns a port's name into a path and a socket address.
 * `socketPath` checks the name, then has `folder` make and check the folder on each call, so no
 * result is kept between calls. Each refusal is logged and gives nothing.
 */
#include "Platform/MessagePort/PortFolder.h"

#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

#include <fmt/format.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrewave::PortFolder {
namespace {

constexpr Logger logger = platformLogger("MessagePort");

bool isPrivate(const Path& folder) {
    // `lstat` does not follow a symbolic link, so a link is refused as no folder, wherever it
    // points.
    struct stat status{};
    if (::lstat(folder.c_str(), &status) != 0) {
        logger.error("ports folder %{public}s: %{public}s", folder.native(), std::strerror(errno));
        return false;
    }
    // Mode 0750 leaves 050 under the mask and is refused; 0700 leaves 0.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        logger.error("ports folder %{public}s refused: it must be a folder of this user's alone (0700)",
                     folder.native());
        return false;
    }
    return true;
}

} // namespace

std::optional<Path> folder() {
    const std::optional<Path> runtime = Folders::runtime();
    Path folder = runtime ? *runtime / "lyrewave" : Path(fmt::format("/tmp/lyrewave-{}", ::geteuid()));
    // A folder that is already there keeps its mode, which is then checked.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        logger.error("ports folder %{public}s: %{public}s", folder.native(), std::strerror(errno));
        return std::nullopt;
    }
    if (!isPrivate(folder))
        return std::nullopt;
    return folder;
}

std::optional<Path> socketPath(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) {
        logger.error("invalid port name");
        return std::nullopt;
    }
    std::optional<Path> path = folder();
    if (!path)
        return std::nullopt;
    *path /= name;
    // The five bytes of the suffix and a final null must fit too: where `sun_path` has 108 bytes,
    // the path may have 102.
    if (path->native().size() + std::string_view(".lock").size() >= sizeof(sockaddr_un::sun_path)) {
        logger.error("port name %{public}s is too long for this folder", name);
        return std::nullopt;
    }
    return path;
}

sockaddr_un socketAddress(const Path& path) {
    // Starting from zeros and copying one byte less than the field keeps the path null-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

} // namespace lyrewave::PortFolder
