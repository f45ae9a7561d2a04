#include "LyrewaveKit/MessagePort/MessagePortSecret.h"

#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/Random.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrewave::MessagePortSecret {
namespace {

constexpr Logger logger("LyrewaveKit", "MessagePortSecret");

constexpr std::string_view groupIdentifier = "group.pl.brindlemoss.Lyrewave";
constexpr std::string_view fileName = "ipc-secret";

/// The secret's file as it was last opened. Each read takes the file's content anew, from the start; a
/// file that has been replaced or removed since, as a new start of the server replaces it, and a path that
/// names another file, are opened anew. Opening the path is what costs a sender most of the time of a
/// small message; the check whether the file is still linked costs a fraction of it.
class HeldFile {
public:
    std::optional<Bytes> read(const Path& path) {
        const std::scoped_lock lock(mutex_);
        struct stat status{};
        if (!file_ || path.native() != path_ || ::fstat(file_.get(), &status) != 0 || status.st_nlink == 0) {
            path_ = path.native();
            // Nonblocking, so that a pipe in the file's place cannot hold a sender.
            file_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
            if (!file_ || ::fstat(file_.get(), &status) != 0) {
                file_ = {};
                return std::nullopt;
            }
        }
        // One byte more than a secret tells a longer file apart, however large it is.
        Bytes secret(MessagePortWire::secretSize + 1);
        std::size_t length = 0;
        while (length < secret.size()) {
            const ssize_t count = ::pread(file_.get(), secret.data() + length, secret.size() - length,
                                          static_cast<off_t>(length));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            length += static_cast<std::size_t>(count);
            // A regular file gives less than asked for only at its end.
            if (length < secret.size() && S_ISREG(status.st_mode))
                break;
        }
        if (length != MessagePortWire::secretSize)
            return std::nullopt;
        secret.resize(length);
        return secret;
    }

private:
    std::mutex mutex_;
    std::string path_;
    FileDescriptor file_;
};

HeldFile& heldSecret() {
    // Never destroyed: a sender on another thread may read it while the program exits.
    static auto& held = *new HeldFile;
    return held;
}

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
    return heldSecret().read(Folders::groupContainerPath(groupIdentifier) / fileName);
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
