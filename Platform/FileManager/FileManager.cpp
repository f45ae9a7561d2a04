#include "Platform/FileManager/FileManager.h"

#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/SystemCall.h"

#include <array>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace lyrewave::FileManager {
namespace {

namespace fs = std::filesystem;

void copyFile(const Path& source, const Path& destination, mode_t mode) {
    const FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!from)
        throw FileError("copy", source);
    const FileDescriptor to(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!to)
        throw FileError("copy to", destination);
    for (;;) {
        const ssize_t copied = retryingInterrupted(
            [&] { return ::copy_file_range(from.get(), nullptr, to.get(), nullptr, 1 << 30, 0); });
        if (copied == 0)
            break;
        if (copied > 0)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
            throw FileError("copy", source);
        // A file system that cannot copy by itself: through a buffer.
        std::array<char, 1 << 16> buffer{};
        for (;;) {
            const ssize_t got =
                retryingInterrupted([&] { return ::read(from.get(), buffer.data(), buffer.size()); });
            if (got < 0)
                throw FileError("copy", source);
            if (got == 0)
                break;
            for (ssize_t written = 0; written < got;) {
                const ssize_t now = retryingInterrupted(
                    [&] { return ::write(to.get(), buffer.data() + written, got - written); });
                if (now < 0)
                    throw FileError("copy to", destination);
                written += now;
            }
        }
        break;
    }
    // The exact mode, whatever the umask.
    if (::fchmod(to.get(), mode) != 0)
        throw FileError("copy to", destination);
}

void copyTree(const Path& source, const Path& destination) {
    struct stat status{};
    if (::lstat(source.c_str(), &status) != 0)
        throw FileError("copy", source);
    const mode_t mode = status.st_mode & 07777;
    if (S_ISLNK(status.st_mode)) {
        std::error_code error;
        const Path target = fs::read_symlink(source, error);
        if (error)
            throw FileError("copy", source, error);
        if (::symlink(target.c_str(), destination.c_str()) != 0)
            throw FileError("copy to", destination);
    } else if (S_ISDIR(status.st_mode)) {
        if (::mkdir(destination.c_str(), 0700) != 0)
            throw FileError("copy to", destination);
        std::error_code error;
        for (fs::directory_iterator entry(source, error), end; !error && entry != end; entry.increment(error))
            copyTree(entry->path(), destination / entry->path().filename());
        if (error)
            throw FileError("copy", source, error);
        // Last, so that a folder without write permission can still be filled.
        if (::chmod(destination.c_str(), mode) != 0)
            throw FileError("copy to", destination);
    } else if (S_ISREG(status.st_mode)) {
        copyFile(source, destination, mode);
    } else {
        throw FileError("copy", source, ENOTSUP);
    }
}

} // namespace

void copyItem(const Path& source, const Path& destination) {
    copyTree(source, destination);
}

void moveItem(const Path& from, const Path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw FileError("move", errno == EEXIST ? to : from);
}

void removeItem(const Path& item) {
    struct stat status{};
    if (::lstat(item.c_str(), &status) != 0)
        throw FileError("remove", item);
    std::error_code error;
    fs::remove_all(item, error);
    if (error)
        throw FileError("remove", item, error);
}

void removeAttribute(const Path& item, std::string_view attribute) {
    const std::string name(attribute);
    const auto removeFrom = [&](const Path& path) {
        struct stat status{};
        if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return;
        if (::lremovexattr(path.c_str(), name.c_str()) == 0 || errno == ENODATA || errno == ENOTSUP)
            return;
        throw FileError("change the attributes of", path);
    };
    removeFrom(item);
    std::error_code error;
    for (fs::recursive_directory_iterator entry(item, error), end; !error && entry != end;
         entry.increment(error))
        removeFrom(entry->path());
}

} // namespace lyrewave::FileManager
