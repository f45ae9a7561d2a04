// Times the client's state request against the server in another process, beside a bare Unix-socket round
// trip of the same sizes in the same run: a 44-byte request and a reply as long as the state's JSON.
//
//     bench-message-port [rounds] [plain | artwork]
//
// A case named after the rounds runs alone, beside its bare trip, so that a profile shows that case alone.

#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "bench/RoundTrip/BareRoundTrip.h"
#include "bench/Samples/SampleState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace lyrewave;
using bench::Figures;
using bench::Peer;

constexpr std::size_t requestSize = 12 + 32;

[[noreturn]] void serveKit(std::size_t artworkBytes) {
    const LyrewavePlayerState state = bench::sampleState(artworkBytes);
    MessagePortServer server;
    server.onStateRequested = [&] { return std::optional(state); };
    // Every port takes connections once it has started.
    server.start();
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

Figures stateRequest(std::size_t artworkBytes, int rounds) {
    const Peer peer({"--serve-kit", std::to_string(artworkBytes)});
    MessagePortClient client;
    client.start();
    if (!client.isConnected().get() || !client.playerState().get().track)
        std::exit(1);
    return bench::measure(rounds, [&] { client.requestStateUpdate(); });
}

void report(const char* label, std::size_t replySize, Figures kit, Figures bare) {
    std::printf("%-28s %9zu B   kit %9.1f us (p90 %9.1f)   bare %8.1f us (p90 %8.1f)   ratio %5.1f\n", label,
                replySize, kit.median, kit.p90, bare.median, bare.p90, kit.median / bare.median);
}

} // namespace

int main(int argc, char** argv) {
    bench::serveBareIfAsked(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--serve-kit")
        serveKit(std::stoul(argv[2]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::string_view only = argc > 2 ? argv[2] : "";
    const bool runsPlain = only != "artwork";
    const bool runsArtwork = only != "plain";

    // Ports, secret and log of this run alone.
    const std::string folder = bench::privateFolder();

    const std::size_t plain = XPCCodableHelpers::encode(bench::sampleState(0))->size();
    const std::size_t withArtwork = XPCCodableHelpers::encode(bench::sampleState(1 << 20))->size();
    const int artworkRounds = std::max(20, rounds / 40);
    std::printf(
        "state request over the message port, against a bare Unix-socket round trip of the same sizes\n");
    if (runsPlain) {
        const Figures kit = stateRequest(0, rounds);
        const Figures bare = bench::bareRoundTrip(folder, requestSize, plain, rounds);
        report("state without artwork", plain, kit, bare);
        std::printf("goal: within 3 times the bare trip (%s)\n",
                    kit.median <= 3 * bare.median ? "met" : "missed");
    }
    if (runsArtwork) {
        const Figures kit = stateRequest(1 << 20, artworkRounds);
        const Figures bare = bench::bareRoundTrip(folder, requestSize, withArtwork, artworkRounds);
        report("state with 1 MB of artwork", withArtwork, kit, bare);
        std::printf("goal: within 10 times the bare trip (%s)\n",
                    kit.median <= 10 * bare.median ? "met" : "missed");
    }
}
