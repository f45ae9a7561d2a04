/*
 * Compares the user that the kernel recorded for a socket's peer with this process's effective
 * user; failure gives false.
 */
#include "Platform/MessagePort/PeerCheck.h"

#include <sys/socket.h>

namespace lyrewave {

bool isOwnUser(const FileDescriptor& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

} // namespace lyrewave
