// lyrewave-clean-titles [<title>...]: cleans each title with the live title cleaner, as the main app does
// before it scrobbles, and prints the cleaned titles one a line. Without arguments it cleans each line of
// its standard input as it arrives. The cache lives where the live cleaner keeps it.

#include "LyrewaveKit/TitleCleaner/TitleCleanerClient.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Dependencies/Dependencies.h"

#include <cstdio>
#include <future>
#include <iostream>
#include <string>

namespace {

using namespace lyrewave;

std::string cleaned(const TitleCleanerClient& client, std::string title) {
    std::promise<std::string> result;
    spawn(poolExecutor(), [&]() -> Task<> { result.set_value(co_await client.clean(std::move(title))); });
    return result.get_future().get();
}

void print(const std::string& title) {
    std::fwrite(title.data(), 1, title.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const TitleCleanerClient client = dependency<TitleCleanerClientKey>();
    if (argc > 1) {
        for (int index = 1; index < argc; ++index)
            print(cleaned(client, argv[index]));
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);)
        print(cleaned(client, line));
    return 0;
}
