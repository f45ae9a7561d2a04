#include "tests/support/PrivateBus.h"

#include "tests/support/Sandbox.h"

namespace lyrewave::test {
namespace {

Path writeConfiguration() {
    const Path path = Sandbox::root() / "bus.conf";
    writeFile(path, R"(<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + Sandbox::root().string() +
                        R"(</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>)");
    return path;
}

} // namespace

PrivateBus::PrivateBus()
    : daemon_({"dbus-daemon", "--nofork", "--print-address", "--config-file", writeConfiguration()}),
      address_(daemon_.firstLine()) {}

} // namespace lyrewave::test
