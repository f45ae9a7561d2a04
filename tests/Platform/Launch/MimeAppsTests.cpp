/*
 * Checks which application opens a type when several mimeapps.list files disagree. Each
 * application written here runs a command named like its own identifier, so the first argument of
 * the command found tells which one was chosen. The XDG variables point the search at the scratch
 * folder and are unset at the end, since they would otherwise last for later tests in the process.
 */
#include "Platform/Files/Folders.h"
#include "Platform/Launch/MimeApps.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

void application(std::string_view identifier) {
    writeFile(Folders::data() / "applications" / (std::string(identifier) + ".desktop"),
              "[Desktop Entry]\nType=Application\nExec=" + std::string(identifier) + " %u\n");
}

std::optional<std::string> handler(std::string_view type) {
    const auto entry = MimeApps::defaultApplication(type);
    return entry ? std::optional(entry->command.front()) : std::nullopt;
}

TEST(MimeApps, TheFirstListThatNamesAnExistingApplicationDecides) {
    ::setenv("XDG_DATA_DIRS", (scratchFolder() / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (scratchFolder() / "etc").c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    for (const std::string_view name : {"firefox", "chromium", "epiphany", "player"})
        application(name);
    writeFile(
        scratchFolder() / "system/applications/mimeapps.list",
        "[Default "
        "Applications]\nx-scheme-handler/https=epiphany.desktop\nx-scheme-handler/mailto=epiphany.desktop\n");
    writeFile(Folders::data() / "applications/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=firefox.desktop\n");
    // Takes part only while the current desktop includes GNOME. Its missing.desktop has no file,
    // so the choice moves on to chromium in the same line, and player does not count because an
    // added association is no default.
    writeFile(Folders::configuration() / "gnome-mimeapps.list",
              "[Added Associations]\nx-scheme-handler/https=player.desktop\n"
              "[Default Applications]\r\nx-scheme-handler/https=missing.desktop;chromium.desktop;\r\n");

    EXPECT_EQ(handler("x-scheme-handler/https"), "chromium");
    EXPECT_EQ(handler("x-scheme-handler/mailto"), "epiphany");
    EXPECT_EQ(handler("x-scheme-handler/lyrewave"), std::nullopt);
    ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    // Without the GNOME list the user's data folder decides, ahead of the system's epiphany.
    EXPECT_EQ(handler("x-scheme-handler/https"), "firefox");
    for (const char* variable : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
        ::unsetenv(variable);
}

} // namespace
} // namespace lyrewave::test
