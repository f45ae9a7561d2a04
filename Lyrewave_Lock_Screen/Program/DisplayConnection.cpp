/*
 * Probes the window systems named in the environment by really connecting to them and closing the
 * connection at once. One reachable entry of the platform list is enough.
 */
#include "DisplayConnection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <ranges>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lyrewave::DisplayConnection {
namespace {

bool reachesX11() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // `xcb_connect` never returns null; failure shows only in the error check, and even a failed
    // connection must be disconnected to free it.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool reachesWayland() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return false;
    std::string path = name;
    // An absolute name is the socket's path itself; a relative one, such as `wayland-0`, lies in
    // the runtime directory.
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        path = std::string(runtime) + '/' + path;
    }
    sockaddr_un address{};
    // The path must leave room for its terminating zero: with a 108-byte `sun_path`, 107
    // characters fit and 108 don't.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool reached = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return reached;
}

bool reaches(std::string_view platform) {
    // Matching the prefix also takes in variants such as `wayland-egl`.
    if (platform.starts_with("xcb"))
        return reachesX11();
    if (platform.starts_with("wayland"))
        return reachesWayland();
    return true;
}

} // namespace

bool isAvailable() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Unchosen, Qt takes X11 here, as it carries no other platform that draws on a desktop.
    const std::string_view platforms = chosen && *chosen ? chosen : "xcb";
    // Qt tries the platforms of a list in turn, and gives up only when none of them starts.
    for (const auto entry : std::views::split(platforms, ';')) {
        const std::string_view platform(entry.begin(), entry.end());
        // For `wayland;;xcb` the empty middle entry is skipped; otherwise `reaches` would count it
        // as a platform that needs no window system.
        if (platform.empty())
            continue;
        if (reaches(platform))
            return true;
    }
    return false;
}

} // namespace lyrewave::DisplayConnection
