// lyrewave-sample-host: a stand-in for the main app, which is not part of this project. It plays invented
// tracks for the lock-screen add-on to show, and records what the add-on asks of it.
//
// Options: --paused, --no-music, --disabled, --request-removal, --hang, --track <index>; or --players, which
// serves the user's real player (any MPRIS player on the session bus) in place of the invented tracks.

#include "Catalogue.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Signals/SignalSource.h"
#include "PlayersHost.h"
#include "SampleHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace lyrewave;

std::optional<sample::HostOptions> parse(int argc, char** argv) {
    sample::HostOptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--paused")
            options.startsPaused = true;
        else if (argument == "--no-music")
            options.hasMusic = false;
        else if (argument == "--disabled")
            options.isEnabled = false;
        else if (argument == "--request-removal")
            options.requestsRemoval = true;
        else if (argument == "--hang")
            options.hangs = true;
        else if (argument == "--players")
            options.servesPlayers = true;
        else if (argument == "--track" && index + 1 < argc)
            options.firstTrack = std::strtoul(argv[++index], nullptr, 10);
        else
            return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Both end the host as its user would quit it: the add-ons hear that the main app goes.
    auto quitOnSignal = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };
    const SignalSource terminate(SIGTERM, quitOnSignal);
    const SignalSource interrupt(SIGINT, quitOnSignal);

    const auto options = parse(argc, argv);
    if (!options) {
        std::fputs("usage: lyrewave-sample-host [--paused] [--no-music] [--disabled] [--request-removal] "
                   "[--hang] [--track <index>] | --players\n",
                   stderr);
        return EXIT_FAILURE;
    }
    // Artwork is drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();

    if (options->servesPlayers) {
        sample::PlayersHost players;
        QObject::connect(&application, &QCoreApplication::aboutToQuit, [&players] { players.quit(); });
        players.start();
        return QCoreApplication::exec();
    }
    sample::SampleHost host(*options);
    // Without more commands the host plays on.
    const LineInput input([&host](const std::string& line) { host.control(line); }, [] {});
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&host] { host.quit(); });
    host.start();
    return QCoreApplication::exec();
}
