/*
 * Runs the open command with an application's path and arguments, waits for it to exit, and turns
 * a non-zero status into a `Failure`. The command's path is worked out on first use unless one was
 * set before, and is shared by all callers behind a mutex.
 */
#include "AddOnShared/DetachedLaunch.h"

#include "Platform/Base/Text.h"
#include "Platform/Launch/ProgramRun.h"

#include <fmt/core.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace lyrewave::DetachedLaunch {
namespace {

struct Setting {
    std::mutex mutex;
    std::optional<Path> executable;
};

// A function-local static is created on first use, and the language makes that safe between
// threads.
Setting& setting() {
    static Setting instance;
    return instance;
}

std::string describe(std::int32_t status, const std::string& output) {
    return output.empty() ? fmt::format("open exited with status {}", status) : output;
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

} // namespace

// The base is initialized first, so `describe` reads `output` before it is moved into the member.
Failure::Failure(std::int32_t status, std::string output)
    : std::runtime_error(describe(status, output)), status(status), output(std::move(output)) {}

Path openExecutable() {
    Setting& current = setting();
    const std::scoped_lock lock(current.mutex);
    if (!current.executable) {
        std::error_code ignored;
        current.executable =
            std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "lyrewave-open";
    }
    // Returns a copy, made while the lock is still held.
    return *current.executable;
}

void setOpenExecutable(Path executable) {
    Setting& current = setting();
    const std::scoped_lock lock(current.mutex);
    current.executable = std::move(executable);
}

std::vector<std::string> arguments(const Path& app, const std::vector<std::string>& arguments) {
    std::vector<std::string> list{"-n", "-g", app.string()};
    if (!arguments.empty()) {
        list.emplace_back("--args");
        list.insert(list.end(), arguments.begin(), arguments.end());
    }
    return list;
}

void launch(const Path& app, const std::vector<std::string>& arguments) {
    const Path executable = openExecutable();
    std::vector<std::string> argv{executable.string()};
    // The qualified name is needed because the parameter `arguments` hides the function.
    std::ranges::move(DetachedLaunch::arguments(app, arguments), std::back_inserter(argv));
    const ProgramOutcome outcome = ProgramRun::run(executable, argv);
    if (outcome.status != 0)
        throw Failure(outcome.status, trimmed(Text::repairedUTF8(outcome.errors)));
}

} // namespace lyrewave::DetachedLaunch
