// lyrewave-clean-titles [--] [<title>...]: cleans each title with the live title cleaner, as the main app
// does before it scrobbles, and prints the cleaned titles one a line. Without titles it cleans each line of
// its standard input as it arrives. The cache lives where the live cleaner keeps it. A title that begins
// with "-" follows "--".

#include "LyrewaveKit/TitleCleaner/TitleCleanerClient.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Dependencies/Dependencies.h"
#include "tools/Arguments/ToolArguments.h"

#include <cstdio>
#include <future>
#include <iostream>
#include <string>

namespace {

using namespace lyrewave;

constexpr tool::Usage usage{
    .name = "lyrewave-clean-titles",
    .text = "usage: lyrewave-clean-titles [--] [<title>...]\n"
            "Cleans each title as the main app does before it scrobbles and prints it, one a line; without\n"
            "titles, cleans each line of standard input. A title that begins with \"-\" follows \"--\".\n"};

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

int cleanTitles(const tool::CommandLine& line) {
    const TitleCleanerClient client = dependency<TitleCleanerClientKey>();
    if (!line.operands().empty()) {
        for (const std::string& title : line.operands())
            print(cleaned(client, title));
        return 0;
    }
    for (std::string text; std::getline(std::cin, text);)
        print(cleaned(client, text));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tool::run(usage, argc, argv, {}, cleanTitles);
}
