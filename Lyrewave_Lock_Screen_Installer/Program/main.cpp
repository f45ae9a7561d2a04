// The installer of the lock-screen add-on: it copies the add-on that its bundle carries into the user's
// Application Support folder and starts it.

#include "AddOnInstaller/Views/InstallerIcon.h"
#include "AddOnShared/DetachedLaunch.h"
#include "InstallerApp.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Signals/SignalSource.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace lyrewave;

/// The installer's texts and their translations: in the main bundle's resources, else in its own folder.
std::optional<Bundle> textsBundle() {
    const Bundle& main = Bundle::main();
    for (const Path& folder : {main.resourcesFolder(), main.path()})
        if (auto bundle = Bundle::at(folder / "AddOnKit_AddOnInstaller.bundle"))
            return bundle;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    // The session's end asks as the Quit command does, so that an install under way can finish. Made
    // before any thread, as the signal is blocked in the threads that start after it.
    std::function<void()> requestTermination;
    const SignalSource terminate(SIGTERM, [&requestTermination] {
        mainExecutor()->post([&requestTermination] {
            if (requestTermination)
                requestTermination();
        });
    });

    QApplication application(argc, argv);
    QApplication::setApplicationName("Lyrewave Lock Screen Installer");
    QApplication::setDesktopFileName("pl.brindlemoss.Lyrewave.LockScreenInstaller");
    QApplication::setQuitOnLastWindowClosed(false);
    const Subscription mainExecutor = attachMainExecutorToQt();

    const auto texts = textsBundle();
    if (!texts) {
        std::fputs("unable to find bundle named AddOnKit_AddOnInstaller\n", stderr);
        return EXIT_FAILURE;
    }
    QTranslator translator;
    if (translator.load(QLocale(), "installer", "_",
                        QString::fromStdString(texts->resourcesFolder().string())))
        QApplication::installTranslator(&translator);

    DetachedLaunch::setOpenExecutable(Bundle::main().path() / "Contents/bin/lyrewave-open");
    const QIcon icon = installerIcon();
    QApplication::setWindowIcon(icon);
    InstallerApp app(icon);
    requestTermination = [&app] { app.delegate().requestTermination(); };
    const int status = app.run();
    requestTermination = nullptr;
    return status;
}
