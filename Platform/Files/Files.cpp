#include "Platform/Files/Files.h"

#include "Platform/Base/SystemCall.h"
#include "Platform/Base/UUID.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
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

namespace {

constexpr std::string_view temporarySuffix = ".tmp";

std::string temporaryPrefix(const Path& file) {
    return "." + file.filename().string() + ".";
}

Path folderOf(const Path& file) {
    return file.has_parent_path() ? file.parent_path() : Path(".");
}

bool isTemporaryOf(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() + temporarySuffix.size() && name.starts_with(prefix) &&
           name.ends_with(temporarySuffix) &&
           UUID::parse(name.substr(prefix.size(), name.size() - prefix.size() - temporarySuffix.size()));
}

/// Whether the name still leads to the file that is open.
bool leadsTo(const Path& path, const struct stat& opened) {
    struct stat named{};
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

/// A new temporary for `file`, made and locked. A sweeper may have taken it between the two, as it was not
/// locked yet; then it is gone, and another is made.
std::pair<Path, FileDescriptor> lockedTemporary(const Path& file, mode_t mode) {
    for (;;) {
        Path temporary =
            folderOf(file) / (temporaryPrefix(file) + UUID::random().text() + std::string(temporarySuffix));
        FileDescriptor output(retryingInterrupted(
            [&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); }));
        if (!output)
            throw FileError("write", file);
        struct stat opened{};
        if (retryingInterrupted([&] { return ::flock(output.get(), LOCK_EX); }) != 0 ||
            ::fstat(output.get(), &opened) != 0) {
            const int number = errno;
            ::unlink(temporary.c_str());
            throw FileError("write", file, number);
        }
        if (leadsTo(temporary, opened))
            return {std::move(temporary), std::move(output)};
    }
}

} // namespace

void writeAtomically(const Path& path, ByteView bytes, mode_t mode) {
    const FileDescriptor folder(retryingInterrupted(
        [&] { return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!folder)
        throw FileError("write", path);
    removeStaleTemporaries(path);
    const auto [temporary, file] = lockedTemporary(path, mode);
    try {
        writeAll(file, bytes, path);
        // The content is on the disk before the name leads to it, so that a crash never leaves the name to
        // an empty file.
        if (::fsync(file.get()) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
            throw FileError("write", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename lives in the folder, which reaches the disk on its own. A file system that cannot sync a
    // folder says so with EINVAL, and has nothing to sync.
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        throw FileError("write", path);
}

void removeStaleTemporaries(const Path& file) {
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folderOf(file), error), end; !error && entry != end;
         entry.increment(error)) {
        const Path& candidate = entry->path();
        if (!isTemporaryOf(candidate.filename().string(), prefix))
            continue;
        const FileDescriptor opened(retryingInterrupted(
            [&] { return ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
        struct stat status{};
        // A writer that holds its lock may still rename it.
        if (!opened || ::fstat(opened.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            ::flock(opened.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Under the lock the name cannot change: only its writer renames it, and that one is gone.
        if (leadsTo(candidate, status))
            ::unlink(candidate.c_str());
    }
}

std::vector<Path> createDirectories(const Path& path, mode_t mode) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return {};
    std::vector<Path> made;
    if (path.has_parent_path() && path.parent_path() != path)
        made = createDirectories(path.parent_path(), mode);
    if (::mkdir(path.c_str(), mode) == 0) {
        made.push_back(path);
    } else {
        const int number = errno;
        // Another process may have been quicker.
        if (!std::filesystem::is_directory(path, ignored))
            throw FileError("create", path, number);
    }
    return made;
}

} // namespace lyrewave::Files
