#include "Platform/FileManager/Trash.h"

#include "Platform/Base/FileDescriptor.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <fmt/core.h>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrewave::Trash {
namespace {

namespace fs = std::filesystem;

/// Escapes all but the unreserved characters and "/", as the trash info's Path wants.
std::string escaped(std::string_view path) {
    std::string text;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("-_.~/").contains(static_cast<char>(c)))
            text += static_cast<char>(c);
        else
            text += fmt::format("%{:02X}", c);
    }
    return text;
}

std::string now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local)};
}

/// The top of the file system that holds `folder`: the last folder upwards on the same device.
Path topOf(const Path& folder) {
    struct stat status{};
    if (::stat(folder.c_str(), &status) != 0)
        throw FileError("move to the Trash", folder);
    Path top = folder;
    while (top.has_parent_path() && top != top.root_path()) {
        struct stat above{};
        if (::stat(top.parent_path().c_str(), &above) != 0 || above.st_dev != status.st_dev)
            break;
        top = top.parent_path();
    }
    return top;
}

struct Place {
    Path trash;
    /// What the info's Path is relative to: nothing for the home Trash, which records absolute paths.
    std::optional<Path> base;
};

/// Reserves a name in the Trash by creating its info file, which fails when another has it. A name whose
/// item is there without its info file, as another program may leave one, is taken too.
Path reserve(const Place& place, const Path& item, FileDescriptor& info) {
    const std::string stem = item.filename().string();
    for (int number = 1;; ++number) {
        const std::string name = number == 1 ? stem : fmt::format("{} {}", stem, number);
        const Path infoPath = place.trash / "info" / (name + ".trashinfo");
        info = FileDescriptor(::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (info) {
            const Path destination = place.trash / "files" / name;
            struct stat status{};
            if (::lstat(destination.c_str(), &status) != 0 && errno == ENOENT)
                return destination;
            info = {};
            ::unlink(infoPath.c_str());
        } else if (errno != EEXIST) {
            throw FileError("move to the Trash", item);
        }
        if (number > 10000)
            throw FileError("move to the Trash", item, EEXIST);
    }
}

Path moveInto(const Place& place, const Path& item) {
    Files::createDirectories(place.trash / "files", 0700);
    Files::createDirectories(place.trash / "info", 0700);
    FileDescriptor info;
    const Path destination = reserve(place, item, info);
    const Path infoPath = place.trash / "info" / (destination.filename().string() + ".trashinfo");
    const std::string recorded = place.base ? item.lexically_relative(*place.base).string() : item.string();
    try {
        Files::writeAll(
            info, asBytes(fmt::format("[Trash Info]\nPath={}\nDeletionDate={}\n", escaped(recorded), now())),
            infoPath);
        FileManager::moveItem(item, destination);
    } catch (...) {
        ::unlink(infoPath.c_str());
        throw;
    }
    return destination;
}

} // namespace

Path moveToTrash(const Path& item) {
    const Path absolute = fs::absolute(item).lexically_normal();
    struct stat status{};
    if (::lstat(absolute.c_str(), &status) != 0)
        throw FileError("move to the Trash", absolute);

    const Path homeTrash = Folders::data() / "Trash";
    Files::createDirectories(homeTrash, 0700);
    struct stat trashStatus{};
    if (::stat(homeTrash.c_str(), &trashStatus) == 0 && trashStatus.st_dev == status.st_dev)
        return moveInto({homeTrash, std::nullopt}, absolute);

    const Path top = topOf(absolute.parent_path());
    return moveInto({top / fmt::format(".Trash-{}", ::getuid()), top}, absolute);
}

} // namespace lyrewave::Trash
