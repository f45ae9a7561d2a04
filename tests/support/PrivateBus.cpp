/*
 * Starts a dbus-daemon on a configuration written below the sandbox's root and takes the bus
 * address from the first line that it prints. A second bus overwrites the same `bus.conf`, which
 * is possible because the first has printed its address, and so read the file, by then.
 */
#include "tests/support/PrivateBus.h"

#include "tests/support/Sandbox.h"

namespace lyrewave::test {
namespace {

Path writeConfiguration(const std::vector<std::string>& services) {
    const Path path = Sandbox::root() / "bus.conf";
    std::string folder;
    // Only the named service files are copied, so the daemon can't start the others in the
    // system's folder.
    if (!services.empty()) {
        const Path copies = Sandbox::root() / "bus services";
        for (const std::string& service : services)
            writeFile(copies / (service + ".service"),
                      readFile(Path("/usr/share/dbus-1/services") / (service + ".service")));
        folder = "\n  <servicedir>" + copies.string() + "</servicedir>";
    }
    writeFile(path, R"(<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + Sandbox::root().string() +
                        "</listen>" + folder + R"(
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>)");
    return path;
}

} // namespace

PrivateBus::PrivateBus(const std::vector<std::string>& services)
    : daemon_({"dbus-daemon", "--nofork", "--print-address", "--config-file", writeConfiguration(services)}),
      address_(daemon_.firstLine()) {}

} // namespace lyrewave::test
