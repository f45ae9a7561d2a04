// Cleans 10,000 varied titles, a quarter of them without a tag: first with the tag remover alone, whose
// patterns are compiled once, then through the live chain with the system's model (unavailable here) and a
// cache of 500 entries in a folder of its own, and last the 500 titles that the cache then holds, as hits.
//
//     bench-title-cleaner [folder]

#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"
#include "LyrewaveKit/TitleCleaner/RegexTagsRemover.h"
#include "LyrewaveKit/TitleCleaner/TitleCleanerClient.h"
#include "Platform/Async/Spawn.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

namespace {

using namespace lyrewave;
using Stopwatch = std::chrono::steady_clock;

// The index within each title makes it unique, so no title can hit the cache on another's account.
// Names change with every title, tags after each full pass over the eleven names: index 12 takes
// name 1 and tag 12 / 11 = 1, giving "Heart-Shaped Box 12 (Live)".
std::vector<std::string> titles(std::size_t count) {
    constexpr std::string_view names[] = {
        "Afterlife",      "Heart-Shaped Box", "Café del Mar",
        "Straße",         "Live and Let Die", "(I Can't Get No) Satisfaction",
        "Über Alles",     "Mixed Emotions",   "Blue/Green",
        "Ωmega Versions", "夜に駆ける"};
    constexpr std::string_view tags[] = {"",
                                         " (Live)",
                                         " [Demo]",
                                         " <demo>",
                                         " (Remastered 2011)",
                                         " - Single Version",
                                         " (Live at the Roxy, 1999)",
                                         " (2013 Mix) [Bonus Track]",
                                         " \u2013 Remastered 2021",
                                         " (Metallica cover)(live at a studio)",
                                         " (feat. Someone)",
                                         ""};
    std::vector<std::string> result;
    result.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
        result.push_back(fmt::format("{} {}{}", names[index % std::size(names)], index,
                                     tags[(index / std::size(names)) % std::size(tags)]));
    return result;
}

double microsecondsPerTitle(Stopwatch::duration elapsed, std::size_t count) {
    return std::chrono::duration<double, std::micro>(elapsed).count() / static_cast<double>(count);
}

// Runs one cleaning on the pool and blocks until its result is there. The task refers to this
// call's locals, which the wait keeps alive while it works. Titles therefore go through one at a
// time, and the figures include the hop to the pool and back.
std::string cleaned(const TitleCleanerClient& client, std::string title) {
    std::promise<std::string> result;
    spawn(poolExecutor(), [&]() -> Task<> { result.set_value(co_await client.clean(std::move(title))); });
    return result.get_future().get();
}

} // namespace

int main(int argc, char** argv) {
    const Path folder =
        argc > 1 ? Path(argv[1]) : std::filesystem::temp_directory_path() / "bench-title-cleaner";
    // Deletes the folder with everything in it, a folder named on the command line too. A cache
    // left by an earlier run would turn the misses below into hits.
    std::filesystem::remove_all(folder);
    const auto all = titles(10'000);

    auto start = Stopwatch::now();
    // This has to be the program's first use of the shared remover, or the compiling would fall
    // outside the time taken here.
    const RegexTagsRemover& remover = RegexTagsRemover::shared();
    const auto compiling = Stopwatch::now() - start;
    std::size_t changed = 0;
    start = Stopwatch::now();
    for (const std::string& title : all)
        changed += remover.removeTags(title) != title ? 1 : 0;
    const auto removing = Stopwatch::now() - start;
    std::printf("patterns: %zu, compiled once in %.1f ms\n", remover.compiledPatterns().size(),
                std::chrono::duration<double, std::milli>(compiling).count());
    std::printf("remover alone: %zu titles, %zu changed, %.1f us per title\n", all.size(), changed,
                microsecondsPerTitle(removing, all.size()));

    // The client's closure holds its own share of the cache, and both passes below go through that
    // one client, so the second finds what the first stored.
    const auto cache = std::make_shared<TitleCleanerCache>(folder, TitleCleanerClient::liveCapacity);
    const TitleCleanerClient client{.clean = [cache](std::string title) {
        return TitleCleanerClient::cleanTitle(
            std::move(title), cache, [](std::string raw) { return FoundationModelTitleCleaner::clean(raw); },
            [](std::string_view raw) { return RegexTagsRemover::shared().removeTags(raw); });
    }};
    // Titles are all different and the folder began empty, so nothing is found in the cache during
    // this pass.
    start = Stopwatch::now();
    for (const std::string& title : all)
        std::ignore = cleaned(client, title);
    const auto chaining = Stopwatch::now() - start;
    std::printf("chain, each a miss that stores and rewrites the file: %.1f us per title\n",
                microsecondsPerTitle(chaining, all.size()));

    // The last titles cleaned, indexes 9,500 to 9,999 at a capacity of 500. The list must be at
    // least as long as the capacity, or the range would begin before its start.
    const std::vector<std::string> held(all.end() - TitleCleanerClient::liveCapacity, all.end());
    start = Stopwatch::now();
    // Asks only for titles already stored, so this pass adds no entry that could push out one
    // still to be asked for.
    for (const std::string& title : held)
        std::ignore = cleaned(client, title);
    std::printf("chain, hits from the cache: %.1f us per title\n",
                microsecondsPerTitle(Stopwatch::now() - start, held.size()));
    return 0;
}
