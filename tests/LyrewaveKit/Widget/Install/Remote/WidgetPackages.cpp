/*
 * Turns a release description into the bytes of a ZIP: it writes the bundle folder, signs it if
 * there is an author, then reads back every regular file, including what signing added.
 */
#include "WidgetPackages.h"

#include "tests/support/Sandbox.h"
#include "tests/support/ZipForge.h"

#include <algorithm>
#include <atomic>

namespace lyrewave::test {

Bytes widgetArchive(const WidgetRelease& release) {
    // Gives each call its own folder, so files from an earlier release of the same name can't end
    // up in this archive.
    static std::atomic<int> serial = 0;
    const Path folder =
        scratchFolder() / ("release-" + std::to_string(serial++)) / (release.name + ".lyrpak");
    std::string extra = release.extra;
    if (!release.permissions.empty())
        extra += ",\"permissions\":[" + release.permissions + "]";
    if (release.author)
        extra += ",\"authorPublicKey\":\"" + release.author->publicKey() + "\"";
    writeBundle(folder, manifestText(release.id, release.name, release.version, extra), release.files);
    if (release.author)
        sign(folder, *release.author);

    std::vector<ForgedEntry> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file()) {
            const std::string data = readFile(item.path());
            entries.push_back(
                {.name = release.name + ".lyrpak/" + item.path().lexically_relative(folder).string(),
                 .data = toBytes(data),
                 .isDeflated = true});
        }
    // Directory iteration has no specified order; sorting by name fixes the entry order.
    std::ranges::sort(entries, {}, &ForgedEntry::name);
    return forgeZip(entries);
}

} // namespace lyrewave::test
