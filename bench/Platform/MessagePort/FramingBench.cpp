// What it costs to cut one read's worth of requests out of a connection's stream: the 64 KiB that the port
// takes from a socket at a time, filled with requests of one size.

#include "Platform/MessagePort/MessageFraming.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lyrewave;

Bytes oneRead(std::size_t dataSize) {
    constexpr std::size_t readSize = 64 * 1024;
    Bytes stream;
    while (stream.size() + MessageFraming::requestHeaderSize + dataSize <= readSize) {
        const auto header = MessageFraming::requestHeader(3, false, static_cast<std::uint32_t>(dataSize));
        stream.insert(stream.end(), header.begin(), header.end());
        stream.insert(stream.end(), dataSize, 0x2a);
    }
    return stream;
}

void cutOneRead(benchmark::State& state) {
    const Bytes stream = oneRead(static_cast<std::size_t>(state.range(0)));
    std::int64_t requests = 0;
    for (auto _ : state) {
        MessageFraming::RequestReader reader;
        reader.append(stream);
        while (std::optional<MessageFraming::Request> request = reader.next()) {
            benchmark::DoNotOptimize(request);
            ++requests;
        }
    }
    state.SetItemsProcessed(requests);
}
// An empty one-way command, a one-byte command behind the secret, a state request's worth.
BENCHMARK(cutOneRead)->Arg(0)->Arg(33)->Arg(1024);

} // namespace

BENCHMARK_MAIN();
