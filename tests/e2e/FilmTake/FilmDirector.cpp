// The film director of the take tests: prepares a take folder, stages the shot on the real screen that
// DISPLAY names, starts the widget helper, says go once it is ready and reports what the take folder
// holds afterwards, one fact a line:
//
//     staged <x> <y> <width> <height>        the stage frame on the screen, y up
//     anchor <name> <x> <y> <width> <height> each rectangle that the helper measured, in stage points
//     samples <count>                        the shot's pointer samples over the merged anchors
//     done | failed <reason>
//     pids <pid>...
//
// Usage: film-director <shot> <take folder> <film data folder>. The helper's own lines come in between.

#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Staging/FilmLaunch.h"
#include "LyrewaveKit/Film/Staging/FilmTake.h"
#include "Platform/Desktop/Screens/Screens.h"
#include "Platform/Files/Files.h"

#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration)

namespace lyrewave {
namespace {

using namespace std::chrono_literals;

/// Seconds of the clock that every process of the take shares.
double continuousSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

std::string number(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string rect(const FilmRect& frame) {
    return number(frame.x) + ' ' + number(frame.y) + ' ' + number(frame.width) + ' ' + number(frame.height);
}

pid_t spawnHelper(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

/// Polls every 10 ms until the condition holds or the helper has ended; false when the deadline passes
/// first or the helper ended without it.
bool waitFor(const std::function<bool()>& condition, pid_t helper, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        int status = 0;
        if (::waitpid(helper, &status, WNOHANG) == helper)
            return condition();
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

int direct(const std::string& shotId, const FilmTake& take, const Path& data, int argc, char** argv) {
    const FilmShot* shot = FilmScript::builtIn().shot(shotId);
    if (!shot)
        throw std::runtime_error("no shot " + shotId);
    take.prepare();

    {
        const QGuiApplication application(argc, argv);
        const std::vector<Screen> screens = ScreenListKey::liveValue().current();
        if (screens.empty())
            throw std::runtime_error("no screen");
        const Screen& main = screens.front();
        const FilmScreenMapping mapping(FilmRect::from(main.visibleFrame), FilmRect::from(main.frame),
                                        main.frame.height);
        take.writeStaged(
            FilmStagedRecord(mapping, FilmRect::from(main.frame), FilmRect::from(main.visibleFrame)));
        std::cout << "staged " << rect(mapping.stageFrame()) << std::endl;
    }
    // The main app's anchors; these shots have none of their own.
    take.writeAnchors({}, FilmTake::File::anchorsApp);

    const FilmLaunch launch{.shot = *shot, .take = take, .dataDirectory = data};
    std::vector<std::string> arguments = launch.helperArguments(::getpid());
    arguments.insert(
        arguments.begin(),
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "film-helper").string());
    const pid_t helper = spawnHelper(arguments);

    const auto failed = [&] { return take.exists(FilmTake::File::failed); };
    const bool ready = waitFor(
        [&] { return failed() || (take.isHelperReady() && take.exists(FilmTake::File::anchorsWidget)); },
        helper, 30s);
    if (ready && !failed()) {
        take.writeGo(continuousSeconds());
        waitFor([&] { return failed() || take.isDone(); }, helper, 30s);
    }

    for (const auto& [name, frame] : take.readAnchors(FilmTake::File::anchorsWidget).value_or(FilmFrames{}))
        std::cout << "anchor " << name << ' ' << rect(frame) << '\n';
    if (take.isDone())
        std::cout << "samples " << shot->pointerSamples(take.mergedAnchors()).size() << '\n' << "done\n";
    else if (const auto reason = take.failureReason())
        std::cout << "failed " << *reason << '\n';
    else
        std::cout << "timed out\n";
    if (const auto pids = Files::tryRead(take.url(FilmTake::File::pids))) {
        std::string text(asText(*pids));
        std::ranges::replace(text, '\n', ' ');
        std::cout << "pids " << text << '\n';
    }
    std::cout.flush();
    // The helper ends when this program does; it is not waited for.
    return take.isDone() ? 0 : 1;
}

} // namespace
} // namespace lyrewave

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: film-director <shot> <take folder> <film data folder>\n";
        return 2;
    }
    try {
        return lyrewave::direct(argv[1], lyrewave::FilmTake{argv[2]}, argv[3], 1, argv);
    } catch (const std::exception& error) {
        std::cerr << "film-director: " << error.what() << '\n';
        return 2;
    }
}
