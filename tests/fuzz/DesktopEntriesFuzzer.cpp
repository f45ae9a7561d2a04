// Reads any bytes as the files through which the desktop names applications: a desktop entry, found as
// `find` finds one in the data folders, and a "mimeapps.list" that picks the default application of a
// scheme. An entry that is found is the one its text makes, has a command, and opens a URL with the URL
// among its arguments; a default application is an entry found by the identifier that the list gives.
//
// Input: the entry's bytes, a NUL byte, then the list's bytes.

#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Launch/DesktopEntry.h"
#include "Platform/Launch/MimeApps.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace lyrewave;

using FuzzInput::check;

void checkEntry(const DesktopEntry& entry) {
    check(!entry.command.empty());
    // The URL stands for its field code, or follows the command, but it is always there, whole.
    for (const std::string_view url : {"https://example.org/a b?c=%u&d=\"$(id)\"", "%f"}) {
        const std::vector<std::string> command = entry.commandOpening(url);
        check(command.size() >= entry.command.size());
        check(std::ranges::any_of(command,
                                  [&](const std::string& argument) { return argument.contains(url); }));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 2);
    const std::string_view text = asText(parts[0]);
    const Path applications = Folders::data() / "applications";
    const Path file = applications / "org.example.Player.desktop";
    FuzzInput::write(file, parts[0]);
    FuzzInput::write(Folders::configuration() / "mimeapps.list", parts[1]);

    const auto parsed = DesktopEntry::parse(text, file);
    const auto found = DesktopEntry::find("org.example.Player");
    check(found == parsed);
    if (found)
        checkEntry(*found);
    check(!DesktopEntry::find("../applications/org.example.Player") && !DesktopEntry::find(".hidden"));

    for (const std::string_view type : {"x-scheme-handler/https", "x-scheme-handler/lyrewave"}) {
        const auto chosen = MimeApps::defaultApplication(type);
        if (!chosen)
            continue;
        // Only the entry written here exists, so that is the one chosen, as `find` reads it.
        check(chosen == parsed);
        checkEntry(*chosen);
    }
    return 0;
}
