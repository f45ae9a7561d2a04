// A stand-in for the add-on, as far as its installer sees it: it runs under the add-on's bundle
// identifier, quits on the installer's notice and records each start in "$HOME/add-on starts.log" as
// "<pid> <tag> <arguments>", the tag being the content of the bundle's resource "tag". With a resource
// "ignores-quit" it stays until SIGTERM.

#include "AddOnShared/AddOnInstallLocation.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/Bus/DistributedNotifications.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

using namespace lyrewave;

namespace {

void record(const std::string& line) {
    const FileDescriptor log =
        Files::open(Folders::home() / "add-on starts.log", O_WRONLY | O_CREAT | O_APPEND, 0600);
    Files::writeAll(log, asBytes(line + "\n"), "log");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();
    const Bundle& bundle = Bundle::main();
    const auto tag = Files::tryRead(bundle.resourcesFolder() / "tag");
    const bool ignoresQuit = bundle.resource("ignores-quit", "").has_value();

    std::string line = std::to_string(::getpid()) + " " + (tag ? std::string(asText(*tag)) : "untagged");
    for (int index = 1; index < argc; ++index)
        line += std::string(" ") + argv[index];
    record(line);

    const Subscription published = RunningPrograms::publish(
        std::string(AddOnInstallLocation::bundleIdentifier), [] { QCoreApplication::quit(); });
    const Subscription quitting =
        DistributedNotifications::observe(AddOnSignals::quit, [ignoresQuit](const auto&) {
            if (!ignoresQuit)
                QCoreApplication::quit();
        });
    return QCoreApplication::exec();
}
