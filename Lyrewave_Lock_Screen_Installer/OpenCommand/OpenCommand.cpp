// lyrewave-open [-n] [-g] <bundle> [--args <argument>...]
//
// Starts the bundle's program detached, with the arguments after "--args", and exits once it has been
// executed: 0, or 1 with one line on standard error, which names the bundle and the cause. The program is no
// child of this one, has none of its descriptors but the standard three on the null device, and outlives it.
// Every start is a new instance (-n), and nothing is activated (-g), so both options are accepted and change
// nothing.

#include "Platform/Bundle/Bundle.h"
#include "Platform/Launch/ProgramRun.h"

#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace lyrewave;

struct Request {
    Path bundle;
    std::vector<std::string> arguments;
};

Request parse(std::span<char*> words) {
    Request request;
    bool hasBundle = false;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string_view word = words[index];
        if (hasBundle && word == "--args") {
            request.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(index) + 1, words.end());
            break;
        }
        if (!hasBundle && (word == "-n" || word == "-g"))
            continue;
        if (hasBundle || word.empty() || word.starts_with('-'))
            throw std::invalid_argument("usage: lyrewave-open [-n] [-g] <bundle> [--args <argument>...]");
        request.bundle = word;
        hasBundle = true;
    }
    if (!hasBundle)
        throw std::invalid_argument("usage: lyrewave-open [-n] [-g] <bundle> [--args <argument>...]");
    return request;
}

void open(const Request& request) {
    const auto bundle = Bundle::at(request.bundle);
    const auto executable = bundle ? bundle->executablePath() : std::nullopt;
    if (!executable)
        throw std::invalid_argument("“" + request.bundle.string() + "” is no application bundle");
    std::vector<std::string> argv{executable->string()};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    try {
        ProgramRun::startDetached(*executable, argv);
    } catch (const FileError& error) {
        // The bundle is what the caller knows, and the shorter name.
        throw FileError("start", request.bundle, error.code());
    }
}

} // namespace

int main(int count, char** words) {
    try {
        open(parse(std::span(words + 1, words + count)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
