// Times a widget page's Last.fm call that the main app answers from its passthrough's reply cache, sent
// over the query port to a server in another process, beside a bare Unix-socket round trip of the same
// sizes in the same run, for a small and a large reply.
//
//     bench-lastfm-passthrough [rounds]

#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/LastFm/LastFmPassthrough.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "bench/RoundTrip/BareRoundTrip.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

using namespace lyrewave;
using bench::Figures;
using bench::Peer;

/// The frame's header and the connection secret, before the payload.
constexpr std::size_t frameOverhead = 12 + 32;

Bytes replyBody(std::size_t size) {
    std::string body = R"({"artist":{"name":"Cher","bio":")";
    body.resize(size - 3, 'b');
    return toBytes(body + "\"}}");
}

LastFmCallRequest request() {
    return {
        .requestId = "bench-1", .method = "artist.getInfo", .params = {{"artist", "Cher"}, {"lang", "en"}}};
}

/// Runs the main executor until the task has ended.
template <class T>
T run(Task<T> task) {
    std::optional<T> result;
    const auto handle = spawn(mainExecutor(), [&]() -> Task<> { result.emplace(co_await std::move(task)); });
    while (!handle.isFinished()) {
        pollfd ready{.fd = MainQueue::descriptor(), .events = POLLIN, .revents = 0};
        (void)::poll(&ready, 1, 100);
        MainQueue::runPending();
    }
    return std::move(*result);
}

/// A main app whose passthrough reads a fixed reply once, and then answers from its cache.
[[noreturn]] void serveKit(std::size_t replySize) {
    std::atomic<int> reads = 0;
    const auto passthrough = LastFmPassthrough::make(
        continuousClock(), {.cacheTTL = std::chrono::hours(24)},
        []() -> Task<std::optional<std::string>> { co_return std::nullopt; },
        [&reads, replySize](std::string, std::map<std::string, std::string>, Duration) -> Task<Bytes> {
            if (++reads > 1)
                std::exit(3);
            co_return replyBody(replySize);
        },
        [](WebURL, Duration) -> Task<LastFmImage> { co_return LastFmImage{}; });
    MessagePortServer server;
    server.onLastFmCallReceived = [passthrough](LastFmCallRequest call) {
        return passthrough->call(std::move(call));
    };
    // Every port takes connections once it has started.
    server.start();
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

Figures cachedCall(std::size_t replySize, int rounds) {
    const Peer peer({"--serve-kit", std::to_string(replySize)});
    MessagePortClient client;
    const Bytes expected = replyBody(replySize);
    return bench::measure(rounds, [&] {
        const LastFmPassthroughResponse response = run(client.lastFmCall(request()));
        if (response.data != expected) {
            std::fprintf(stderr, "the call failed: %s\n",
                         response.errorMessage.value_or("it answered other bytes").c_str());
            std::exit(2);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::serveBareIfAsked(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--serve-kit")
        serveKit(std::stoul(argv[2]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;

    const std::string folder = bench::privateFolder();

    std::printf("a Last.fm call answered from the passthrough's cache over the query port, against a bare "
                "Unix-socket round trip of the same sizes\n");
    for (const std::size_t body : {std::size_t{1024}, std::size_t{65536}}) {
        const std::size_t requestSize = frameOverhead + XPCCodableHelpers::encode(request())->size();
        const std::size_t replySize =
            XPCCodableHelpers::encode(LastFmPassthroughResponse::success("bench-1", replyBody(body)))->size();
        const int count = body > 4096 ? std::max(20, rounds / 4) : rounds;
        const Figures kit = cachedCall(body, count);
        const Figures bare = bench::bareRoundTrip(folder, requestSize, replySize, count);
        std::printf("reply body %6zu B (frames %4zu B / %6zu B)   kit %8.1f us (p90 %8.1f)   bare %7.1f us "
                    "(p90 %7.1f)   ratio %5.1f\n",
                    body, requestSize, replySize, kit.median, kit.p90, bare.median, bare.p90,
                    kit.median / bare.median);
    }
}
