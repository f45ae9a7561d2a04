#include "LyrewaveKit/MessagePort/MessagePortSecret.h"

#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/Random.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace lyrewave::MessagePortSecret {
namespace {

constexpr Logger logger("LyrewaveKit", "MessagePortSecret");

constexpr std::string_view groupIdentifier = "group.pl.brindlemoss.Lyrewave";
constexpr std::string_view fileName = "ipc-secret";

} // namespace

std::optional<Path> fileURL() {
    std::optional<Path> container = Folders::groupContainer(groupIdentifier);
    if (!container)
        return std::nullopt;
    return *container / fileName;
}

std::optional<Bytes> current() {
    // Where `fileURL` points, without making the container on the way, as a sender reads it for every
    // message: a container that is not there holds no secret either.
    const Path file = Folders::groupContainerPath(groupIdentifier) / fileName;
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!descriptor)
        return std::nullopt;
    // One byte more than a secret tells a longer file apart, however large it is; nonblocking, so that a
    // pipe in the file's place cannot hold a sender.
    Bytes secret(MessagePortWire::secretSize + 1);
    std::size_t length = 0;
    while (length < secret.size()) {
        const ssize_t count = ::read(descriptor.get(), secret.data() + length, secret.size() - length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        length += static_cast<std::size_t>(count);
    }
    if (length != MessagePortWire::secretSize)
        return std::nullopt;
    secret.resize(length);
    return secret;
}

std::optional<Bytes> regenerate() {
    Bytes secret;
    try {
        secret = secureRandomBytes(MessagePortWire::secretSize);
    } catch (const std::system_error& error) {
        logger.error("Failed to generate IPC secret (SecRandomCopyBytes status %d)", error.code().value());
        return std::nullopt;
    }
    return store(secret);
}

std::optional<Bytes> store(const Bytes& secret) {
    const std::optional<Path> file = fileURL();
    if (!file) {
        logger.error("App Group container unavailable; cannot persist IPC secret");
        return std::nullopt;
    }
    try {
        Files::writeAtomically(*file, secret, 0600);
    } catch (const FileError& error) {
        logger.error("Failed to write IPC secret: %s", error);
        return std::nullopt;
    }
    return secret;
}

} // namespace lyrewave::MessagePortSecret
