// Reads any bytes as the add-on's autostart entry, which the user and the desktop may edit: its status
// reads without failing, as one of the four. And takes them as the arguments of a program to start at
// login: the entry that the add-on writes for them reads back as exactly those arguments, whatever their
// characters.
//
// Input: 'e' then the entry's bytes; or 'x' then the arguments, NUL between them.

#include "AddOnKit/LoginItem/DesktopEntry.h"
#include "AddOnKit/LoginItem/LoginItemClient.h"
#include "Platform/Files/Folders.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cstdlib>

namespace {

using namespace lyrewave;

using FuzzInput::check;

void readEntry(ByteView content) {
    const auto keys = DesktopEntry::parse(asText(content));
    for (const auto& [key, value] : keys)
        check(!key.contains('[') && !key.contains('=') && !key.contains('\n'));
    if (const auto exec = keys.find("Exec"); exec != keys.end())
        std::ignore = DesktopEntry::execArguments(exec->second);

    FuzzInput::write(
        Folders::configuration() / "autostart" / "pl.brindlemoss.Lyrewave.LockScreenAddOn.desktop", content);
    const auto client =
        LoginItemClient::autostart("pl.brindlemoss.Lyrewave.LockScreenAddOn", "Lyrewave Lock Screen",
                                   "/opt/Lyrewave Lock Screen.app/Contents/bin/lyrewave-lock-screen");
    const LoginItemStatus status = client.status();
    check(status == LoginItemStatus::notRegistered || status == LoginItemStatus::enabled ||
          status == LoginItemStatus::requiresApproval || status == LoginItemStatus::notFound);
}

void writeEntry(ByteView input) {
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        const std::string_view text = asText(input.subspan(start));
        const std::size_t end = std::min(text.find('\0'), text.size());
        arguments.emplace_back(text.substr(0, end));
        start += end + 1;
    }
    const std::string file =
        "[Desktop Entry]\nType=Application\nExec=" + DesktopEntry::escape(DesktopEntry::execLine(arguments)) +
        "\nTerminal=false\n";
    const auto keys = DesktopEntry::parse(file);
    const auto exec = keys.find("Exec");
    check(exec != keys.end() && keys.size() == 3);
    check(DesktopEntry::execArguments(exec->second) == arguments);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ByteView input(data + 1, size - 1);
    if (data[0] == 'e')
        readEntry(input);
    else if (data[0] == 'x')
        writeEntry(input);
    return 0;
}
