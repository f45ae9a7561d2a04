/*
 * Builds the live file operations from system calls. The identity joins device, file number and
 * creation time, so device 8:1, file 42, created 1.5 s into 2001 gives "2049:42:1.5".
 */
#include "AddOnKit/Removal/FileManagerClient.h"
#include "Platform/Base/Date.h"
#include "Platform/FileManager/FileManager.h"

#include <charconv>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace lyrewave {

namespace {

/// As the system writes a double: the shortest text that reads back the same, with a fraction always.
std::string shortest(double number) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), number).ptr;
    std::string written(text, end);
    // "5" becomes "5.0"; text with an exponent stays as it is, and the "n" does the same for "nan"
    // and "inf".
    if (written.find_first_of(".en") == std::string::npos)
        written += ".0";
    return written;
}

std::optional<std::string> identityOf(const Path& path) {
    struct statx attributes{};
    // statx may succeed without filling in each requested field, so the mask decides what can be
    // used.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_BTIME, &attributes) != 0 ||
        !(attributes.stx_mask & STATX_INO))
        return std::nullopt;
    const dev_t device = makedev(attributes.stx_dev_major, attributes.stx_dev_minor);
    double created = 0;
    if (attributes.stx_mask & STATX_BTIME)
        created = Date::since1970(double(attributes.stx_btime.tv_sec) + attributes.stx_btime.tv_nsec / 1e9)
                      .secondsSince2001();
    return std::to_string(device) + ':' + std::to_string(attributes.stx_ino) + ':' + shortest(created);
}

} // namespace

FileManagerClient FileManagerClient::live() {
    return {
        .removeItem = FileManager::removeItem,
        .fileExists =
            [](const Path& path) {
                struct stat attributes{};
                return ::lstat(path.c_str(), &attributes) == 0;
            },
        .identity = identityOf,
    };
}

} // namespace lyrewave
