// A main app as far as widget pages' Last.fm reads go: it owns a Last.fm passthrough over the live raw
// fetcher and answers the message port's Last.fm calls and image loads with it. The command "scrobbled"
// tells it that Last.fm accepted scrobbles; each command is answered with "done <command>".
//
// Options: --api-key <key> and --api-root <url> of the fetcher, --ca <file> that the session trusts
// instead of the system's, any number of --connect-to <entry> for the session, and --rate, --queue,
// --image-rate, --image-queue, --ttl and --live-ttl (seconds) for the passthrough's limits.

#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/LastFm/Client/LastFmRawFetcher.h"
#include "LyrewaveKit/LastFm/LastFmPassthrough.h"
#include "Platform/Async/Clock.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"
#include "Platform/Http/HttpSession.h"

#include <QCoreApplication>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace lyrewave;

Duration seconds(const std::string& text) {
    return fromSeconds(std::stod(text));
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{{"--api-key", ""}, {"--api-root", ""}};
    HttpSession::Settings settings;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string name = argv[index];
        if (name == "--connect-to")
            settings.connectTo.emplace_back(argv[index + 1]);
        else if (name == "--ca")
            settings.caFile = Path(argv[index + 1]);
        else
            options[name] = argv[index + 1];
    }
    LastFmPassthroughLimits limits;
    const std::map<std::string, std::int64_t*> counts{{"--rate", &limits.requestsPerSecond},
                                                      {"--queue", &limits.queueCapacity},
                                                      {"--image-rate", &limits.imagesPerSecond},
                                                      {"--image-queue", &limits.imageQueueCapacity}};
    for (const auto& [name, field] : counts)
        if (options.contains(name))
            *field = std::stoll(options[name]);
    if (options.contains("--ttl"))
        limits.cacheTTL = seconds(options["--ttl"]);
    if (options.contains("--live-ttl"))
        limits.liveCacheTTL = seconds(options["--live-ttl"]);

    QCoreApplication application(argc, argv);
    const Subscription mainLoop = attachMainExecutorToQt();

    const auto root = WebURL::parse(options["--api-root"]);
    if (!root) {
        std::cerr << "no API root\n";
        return 2;
    }
    const LastFmRawFetcher fetcher(options["--api-key"], std::make_shared<const HttpSession>(settings),
                                   *root);
    const auto passthrough = LastFmPassthrough::make(
        continuousClock(), limits, []() -> Task<std::optional<std::string>> { co_return std::nullopt; },
        [fetcher](std::string method, std::map<std::string, std::string> params, Duration timeout) {
            return fetcher.rawGet(std::move(method), std::move(params), timeout);
        },
        [fetcher](WebURL url, Duration timeout) { return fetcher.fetchImage(std::move(url), timeout); });

    MessagePortServer server;
    server.onLastFmCallReceived = [passthrough](LastFmCallRequest request) {
        return passthrough->call(std::move(request));
    };
    server.onLastFmImageReceived = [passthrough](LastFmImageRequest request) {
        return passthrough->image(std::move(request));
    };
    server.start();

    const LineInput input(
        [&](const std::string& line) {
            if (line == "scrobbled")
                spawn(lyrewave::mainExecutor(), [passthrough, line]() -> Task<> {
                    co_await passthrough->scrobblesAccepted();
                    std::cout << "done " << line << std::endl;
                });
            else
                std::cout << "done " << line << std::endl;
        },
        [] { QCoreApplication::quit(); });
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}
