// One side of the shared store, in a process of its own.
//   widget-store-peer write <n>   writes playback, artwork and theme number n once
//   widget-store-peer write-loop  writes numbers 1, 2, 3, ... until it is killed, printing "wrote <n>"
//   widget-store-peer read        prints what it reads: "state <json>", "artwork <size> <sum>" or
//                                 "artwork none", and "theme <json>"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/NowPlaying/WidgetStore/WidgetSharedStore.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "tests/LyrewaveKit/NowPlaying/WidgetStore/StoreSamples.h"

#include <cstdio>
#include <string>

namespace {

using namespace lyrewave;

[[nodiscard]] WidgetSharedStore store() {
    return {Defaults::domain(SharedDefaults::suiteName), std::nullopt};
}

void write(WidgetSharedStore& shared, std::int64_t number) {
    shared.writePlayback(StoreSamples::state(number), StoreSamples::artwork(number));
    shared.writeTheme(StoreSamples::theme(number));
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    WidgetSharedStore shared = store();
    if (command == "write" && argc == 3) {
        write(shared, std::stoll(argv[2]));
        return 0;
    }
    if (command == "write-loop") {
        for (std::int64_t number = 1;; ++number) {
            write(shared, number);
            std::printf("wrote %lld\n", static_cast<long long>(number));
            std::fflush(stdout);
        }
    }
    if (command == "read") {
        const WidgetRenderModel model = shared.read();
        const Bytes state = XPCCodableHelpers::encoder().encode(model.state());
        const Bytes theme = XPCCodableHelpers::encoder().encode(model.theme());
        std::printf("state %s\n", std::string(asText(state)).c_str());
        if (model.artworkData())
            std::printf("artwork %zu %llu\n", model.artworkData()->size(),
                        static_cast<unsigned long long>(StoreSamples::sum(*model.artworkData())));
        else
            std::printf("artwork none\n");
        std::printf("theme %s\n", std::string(asText(theme)).c_str());
        return 0;
    }
    std::fputs("usage: widget-store-peer write <n> | write-loop | read\n", stderr);
    return 2;
}
