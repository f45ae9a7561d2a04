// The lock-screen add-on: a resident program without a window of its own that shows the main app's player
// on a card above the lock screen.

#include "AddOnApp.h"
#include "AddOnKit/Log/AddOnLog.h"
#include "AddOnKit/Removal/AddOnFiles.h"
#include "DisplayConnection.h"
#include "Lyrewave_Lock_Screen/Launch/AddOnLaunch.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/Bus/RunningPrograms.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QApplication>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <malloc.h>

namespace {

using namespace lyrewave;

/// The card's texts and their translations, looked for in the main bundle's resources, then in its own
/// folder; the first that opens is kept for the process. The card's code is linked into this program, so
/// the bundle that holds it is the main bundle and needs no look of its own.
const Bundle& cardTextsBundle() {
    static const std::optional<Bundle> bundle = [] {
        const Bundle& main = Bundle::main();
        for (const Path& folder : {main.resourcesFolder(), main.path()})
            if (auto found = Bundle::at(folder / "AddOnKit_AddOnKit.bundle"))
                return found;
        return std::optional<Bundle>();
    }();
    if (!bundle) {
        std::fputs("unable to find bundle named AddOnKit_AddOnKit\n", stderr);
        std::abort();
    }
    return *bundle;
}

bool isUninstall(int argc, char** argv) {
    for (int index = 1; index < argc; ++index)
        if (std::string_view(argv[index]) == "--uninstall")
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    AddOnApp::installSIGTERMHandler();
    // The add-on lives for the whole login and takes a picture now and then: a state with artwork, its
    // decoded pixels, a card's backing store. Blocks that large get pages of their own, given back the
    // moment they are freed, rather than the allocator's default of keeping ever larger ones in its heaps.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Its few threads (the bus's, the window system's, the port's, the clocks') each allocate a little now
    // and then. One heap for all of them, rather than one for each, keeps no pages aside per thread.
    ::mallopt(M_ARENA_MAX, 1);

    // The card is an X11 window, also under XWayland: only there can it be raised above a lock.
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    // Without a window system the add-on can still remove itself; it cannot show a card.
    const bool hasDisplay = DisplayConnection::isAvailable();
    if (!hasDisplay && !isUninstall(argc, argv)) {
        constexpr std::string_view line = "launch: no display to connect to; the card cannot be shown";
        AddOnLog::logger("app").error("%{public}s", line);
        std::fprintf(stderr, "Lyrewave Lock Screen: %.*s\n", int(line.size()), line.data());
        return EXIT_FAILURE;
    }
    const std::unique_ptr<QCoreApplication> application =
        hasDisplay ? std::make_unique<QApplication>(argc, argv)
                   : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName("Lyrewave Lock Screen");
    if (hasDisplay) {
        QGuiApplication::setDesktopFileName(QString::fromUtf8(
            AddOnFiles::bundleIdentifier.data(), qsizetype(AddOnFiles::bundleIdentifier.size())));
        // An accessory: no window of its own, and closing a card window never ends it.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    const Subscription mainExecutor = attachMainExecutorToQt();
    // Qt scales and converts large pictures on threads of its own pool: by default one for each processor,
    // each with a stack and a heap of its own that stay with the process once the thread has ended. The
    // add-on converts one picture of artwork now and then, which one thread does in a few milliseconds.
    // The thread goes a second after each card is drawn, rather than half a minute.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(1000);

    QTranslator translator;
    if (hasDisplay && translator.load(QLocale(), "card", "_",
                                      QString::fromStdString(cardTextsBundle().resourcesFolder().string())))
        QCoreApplication::installTranslator(&translator);

    AddOnApp delegate;
    const Subscription publication =
        RunningPrograms::publish(std::string(AddOnFiles::bundleIdentifier), [] { AddOnLaunch::terminate(); });
    QObject::connect(application.get(), &QCoreApplication::aboutToQuit,
                     [&delegate] { delegate.applicationWillTerminate(); });
    QTimer::singleShot(0, [&delegate] { delegate.applicationDidFinishLaunching(); });
    QCoreApplication::exec();
    return EXIT_SUCCESS;
}
