#include "Platform/Files/Files.h"

#include "Platform/Base/SystemCall.h"
#include "Platform/Base/UUID.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

namespace lyrewave::Files {

FileDescriptor open(const Path& path, int flags, mode_t mode) {
    FileDescriptor file(retryingInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
    if (!file)
        throw FileError("open", path);
    return file;
}

Bytes read(const Path& path) {
    const FileDescriptor file = open(path, O_RDONLY | O_NONBLOCK);
    struct stat status{};
    if (::fstat(file.get(), &status) != 0)
        throw FileError("read", path);
    if (!S_ISREG(status.st_mode))
        throw FileError("read", path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);

    // The size is only a hint: the file may grow, and those of /proc report none.
    Bytes bytes;
    const auto grow = [&](std::size_t size) {
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            throw FileError("read", path, ENOMEM);
        } catch (const std::length_error&) {
            throw FileError("read", path, EFBIG);
        }
    };
    grow(std::size_t(status.st_size) + 256);
    for (std::size_t length = 0;;) {
        if (length == bytes.size())
            grow(2 * length);
        const ssize_t got = retryingInterrupted(
            [&] { return ::read(file.get(), bytes.data() + length, bytes.size() - length); });
        if (got < 0)
            throw FileError("read", path);
        if (got == 0) {
            bytes.resize(length);
            return bytes;
        }
        length += got;
    }
}

std::optional<Bytes> tryRead(const Path& path) {
    try {
        return read(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void writeAll(const FileDescriptor& file, ByteView bytes, const Path& path) {
    while (!bytes.empty()) {
        const ssize_t written =
            retryingInterrupted([&] { return ::write(file.get(), bytes.data(), bytes.size()); });
        if (written < 0)
            throw FileError("write", path);
        bytes = bytes.subspan(written);
    }
}

void writeAtomically(const Path& path, ByteView bytes, mode_t mode) {
    const Path temporary = path.parent_path() / ("." + UUID::random().text() + ".tmp");
    const FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file)
        throw FileError("write", path);
    try {
        writeAll(file, bytes, path);
        if (::fsync(file.get()) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
            throw FileError("write", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void createDirectories(const Path& path, mode_t mode) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return;
    if (path.has_parent_path())
        createDirectories(path.parent_path(), mode);
    if (::mkdir(path.c_str(), mode) != 0) {
        const int number = errno;
        // Another process may have been quicker.
        if (!std::filesystem::is_directory(path, ignored))
            throw FileError("create", path, number);
    }
}

} // namespace lyrewave::Files
