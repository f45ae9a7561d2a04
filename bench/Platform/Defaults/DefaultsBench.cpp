// What a read and a write of one key cost in a domain of a hundred keys, in a folder of its own.

#include "Platform/Defaults/Defaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using lyrewave::Defaults;

// Opens the domain and fills key-0 to key-99 in a single change. Each benchmark calls it ahead of
// its loop, so the filling is never timed.
Defaults filledDomain() {
    Defaults defaults = *Defaults::domain("bench.domain");
    defaults.change([](Defaults::Dictionary& content) {
        for (int index = 0; index < 100; ++index)
            content["key-" + std::to_string(index)] = "a value of some length, " + std::to_string(index);
    });
    return defaults;
}

void readOneKey(benchmark::State& state) {
    const Defaults defaults = filledDomain();
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.string("key-50"));
}
BENCHMARK(readOneKey);

void readAfterAnotherHandleWrote(benchmark::State& state) {
    const Defaults reader = filledDomain();
    // A second handle on the domain that the reader has open, so each write reaches the reader
    // from outside its own handle.
    Defaults writer = *Defaults::domain("bench.domain");
    std::int64_t round = 0;
    for (auto _ : state) {
        // Only the read counts. The write stays outside the clock, and its growing number gives
        // every read a value that the round before did not have.
        state.PauseTiming();
        writer.set("changing", ++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(reader.integer("changing"));
    }
}
BENCHMARK(readAfterAnotherHandleWrote);

void writeOneKey(benchmark::State& state) {
    Defaults defaults = filledDomain();
    std::int64_t round = 0;
    for (auto _ : state)
        defaults.set("changing", ++round);
}
BENCHMARK(writeOneKey);

} // namespace

int main(int argc, char** argv) {
    // mkdtemp writes the name it chose over the six X's, so it needs a writable string. The
    // benchmarks open their domain only after the variable below points here.
    std::string folder = (std::filesystem::temp_directory_path() / "lyrewave-bench.XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
