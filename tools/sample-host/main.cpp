// lyrewave-sample-host: a stand-in for the main app, which is not part of this project. It plays invented
// tracks for the lock-screen add-on to show, and records what the add-on asks of it.
//
// Options: --paused, --no-music, --disabled, --request-removal, --hang, --track <index>; or --players, which
// serves the user's real player (any MPRIS player on the session bus) in place of the invented tracks, and
// ends with status 1 when there is no session bus or it goes away.

#include "Catalogue.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Signals/SignalSource.h"
#include "PlayersHost.h"
#include "SampleHost.h"
#include "tools/Arguments/ToolArguments.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace lyrewave;

constexpr tool::Usage usage{
    .name = "lyrewave-sample-host",
    .text =
        "usage: lyrewave-sample-host [--paused] [--no-music] [--disabled] [--request-removal] [--hang]\n"
        "                            [--track <index>]\n"
        "       lyrewave-sample-host --players\n"
        "Stands in for the main app: plays invented tracks for the lock-screen add-on, or with --players\n"
        "serves the player of the session bus. Lines on standard input control the invented player:\n"
        "pause, play, next, track <index>, volume <0-100>, no-music, hang, resume, quit.\n"};

constexpr tool::Option knownOptions[] = {
    {"--paused"}, {"--no-music"}, {"--disabled"},    {"--request-removal"},
    {"--hang"},   {"--players"},  {"--track", true},
};

sample::HostOptions parse(const tool::CommandLine& line) {
    if (!line.operands().empty())
        throw tool::ArgumentError("unexpected argument " + tool::quoted(line.operands().front()) +
                                  "; see --help");
    sample::HostOptions options{.startsPaused = line.has("--paused"),
                                .hasMusic = !line.has("--no-music"),
                                .isEnabled = !line.has("--disabled"),
                                .requestsRemoval = line.has("--request-removal"),
                                .hangs = line.has("--hang"),
                                .servesPlayers = line.has("--players")};
    if (const auto track = line.value("--track")) {
        const std::int64_t index = tool::wholeNumber(*track, "the track index");
        if (index < 0)
            throw tool::ArgumentError("the track index must not be negative, not " + *track);
        options.firstTrack = static_cast<std::size_t>(index);
    }
    return options;
}

void fail(std::string_view message) {
    std::fprintf(stderr, "lyrewave-sample-host: %.*s\n", int(message.size()), message.data());
}

int serve(const sample::HostOptions& options, int argc, char** argv) {
    // Both end the host as its user would quit it: the add-ons hear that the main app goes.
    auto quitOnSignal = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };
    const SignalSource terminate(SIGTERM, quitOnSignal);
    const SignalSource interrupt(SIGINT, quitOnSignal);

    // Artwork is drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();

    if (options.servesPlayers) {
        // The players are on the session bus: without it there is nothing to serve.
        if (!sample::PlayersHost::hasBus()) {
            fail("no session bus to find the players on (DBUS_SESSION_BUS_ADDRESS)");
            return EXIT_FAILURE;
        }
        bool isBusLost = false;
        const Subscription busLoss = sample::PlayersHost::observeBusLoss([&isBusLost] {
            isBusLost = true;
            QCoreApplication::exit(EXIT_FAILURE);
        });
        sample::PlayersHost players;
        QObject::connect(&application, &QCoreApplication::aboutToQuit, [&players] { players.quit(); });
        players.start();
        const int status = QCoreApplication::exec();
        if (isBusLost)
            fail("the session bus went away; the players can no longer be reached");
        return status;
    }
    sample::SampleHost host(options);
    // Without more commands the host plays on.
    const LineInput input([&host](const std::string& line) { host.control(line); }, [] {});
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&host] { host.quit(); });
    host.start();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    return tool::run(usage, argc, argv, knownOptions,
                     [&](const tool::CommandLine& line) { return serve(parse(line), argc, argv); });
}
