// lyrewave-cost: what the lock-screen add-on costs, measured from outside as a user's machine would see it,
// beside a bare Qt Widgets program measured in the same run. It starts everything itself: a virtual display,
// a private session bus, a temporary home, the sample host for the main app and a stand-in screen saver.
//
// Usage: lyrewave-cost [--seconds <length of each measuring window>] [--cycles <locks and unlocks>]
//                      [--presses <button presses>] [--locker i3lock|xsecurelock|none] [--compositor]
//                      [--bare-only]
//                      [--smaps <folder for the memory maps: the bare program's once its window closed,
//                                and the add-on's when idle and after the locks>]
//
// With a locker, each lock starts it before it is announced, as xss-lock does, and the card shows inside
// the locker's window; with none, only the screen saver's notice locks, and the card is a window of its own
// above the desktop. With --compositor, picom runs throughout, though not with xsecurelock, which then
// shows its cover window or its own windows, whichever was drawn last. Under xsecurelock the presses go to
// the love button, as its password prompt covers the lower half of the card once a press has woken it.
//
// It asserts nothing: it prints each figure as it is taken, then a table of them against their goals.

#include "AddOnShared/AddOnInstallLocation.h"
#include "CostTable.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "ProcessFigures.h"
#include "Repaints.h"
#include "Screen.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Idleness.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

using namespace lyrewave;
using namespace lyrewave::bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Row = CostTable::Row;

struct Options {
    std::chrono::milliseconds window = 10s;
    int cycles = 200;
    int presses = 21;
    /// "i3lock", "xsecurelock" or empty.
    std::string locker = "i3lock";
    bool usesCompositor = false;
    bool bareOnly = false;
    /// Where to copy the add-on's memory map once the locks and unlocks are done, for profiling.
    std::optional<Path> smaps;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--seconds" && hasValue)
            options.window = std::chrono::milliseconds(std::lround(std::atof(argv[++index]) * 1000));
        else if (argument == "--cycles" && hasValue)
            options.cycles = std::atoi(argv[++index]);
        else if (argument == "--presses" && hasValue)
            options.presses = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--locker" && hasValue &&
                 (argv[index + 1] == std::string_view("i3lock") ||
                  argv[index + 1] == std::string_view("xsecurelock") ||
                  argv[index + 1] == std::string_view("none")))
            options.locker = argv[++index] == std::string_view("none") ? "" : argv[index];
        else if (argument == "--compositor")
            options.usesCompositor = true;
        else if (argument == "--bare-only")
            options.bareOnly = true;
        else if (argument == "--smaps" && hasValue)
            options.smaps = Path(argv[++index]);
        else
            return std::nullopt;
    }
    // Under a compositing manager xsecurelock shows its cover window or its own windows, whichever was
    // drawn last: from outside, the card's pixels cannot be told from the locker's.
    if (options.locker == "xsecurelock" && options.usesCompositor)
        return std::nullopt;
    return options;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Seconds from `start` until the condition holds, checked every `step`; nothing when it still does not
/// after `limit`.
std::optional<double> timeUntil(const std::function<bool()>& condition, Clock::time_point start,
                                Clock::duration limit = 10s, Clock::duration step = 1ms) {
    while (!condition()) {
        if (Clock::now() - start > limit)
            return std::nullopt;
        std::this_thread::sleep_for(step);
    }
    return secondsSince(start);
}

std::string megabytes(const Resident& value) {
    return fmt::format("{:.1f} MB ({:.1f} own)", value.total, value.anonymous);
}

std::string milliseconds(std::optional<double> seconds) {
    return seconds ? fmt::format("{:.1f} ms", *seconds * 1000) : "never";
}

std::string percent(double share) {
    return fmt::format("{:.2f} % of a core", share * 100);
}

std::string ratio(double ours, double bare) {
    return fmt::format("{:.2f} x", ours / bare);
}

std::string wakers(const Spent& spent) {
    return spent.wakers.empty() ? "" : " (" + spent.wakers + ")";
}

std::size_t linesStartingWith(const std::string& text, std::string_view prefix) {
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with(prefix) ? 1 : 0;
    return count;
}

/// Keeps the process's memory map as `name` in the folder of --smaps, if one was given.
void keepMemoryMap(const Options& options, pid_t pid, std::string_view name) {
    if (!options.smaps)
        return;
    Files::createDirectories(*options.smaps);
    Files::writeAtomically(*options.smaps / name, Files::read("/proc/" + std::to_string(pid) + "/smaps"));
}

/// What the bare program costs, in each of its modes.
struct Bare {
    Resident idle;
    Spent idleSpent;
    Resident window;
    /// Once its window has been shown and closed again.
    Resident closed;
    Resident scrolling;
    Spent scrollingSpent;
    Drawn scrollingDrawn;
};

Bare measureBare(const Options& options, Repaints& repaints) {
    const auto start = [](const char* mode) {
        auto program = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{test::built("bin/cost-bare-program"), mode});
        if (!program->waitForOutput("ready\n"))
            throw std::runtime_error("the bare program did not start: " + program->errors());
        return program;
    };
    const double seconds = std::chrono::duration<double>(options.window).count();
    Bare bare;
    {
        const auto program = start("idle");
        std::ignore = test::becomesIdle(program->pid());
        const Usage before = usageOf(program->pid());
        std::this_thread::sleep_for(options.window);
        bare.idleSpent = spentBetween(before, usageOf(program->pid()), seconds);
        bare.idle = residentMemory(program->pid());
    }
    {
        const auto program = start("window");
        std::ignore = timeUntil([&] { return !repaints.windowsOf(program->pid()).empty(); }, Clock::now());
        std::ignore = test::becomesIdle(program->pid());
        bare.window = residentMemory(program->pid());
    }
    {
        const auto program = start("closed");
        std::ignore = program->waitForOutput("closed\n");
        std::ignore = test::becomesIdle(program->pid());
        bare.closed = residentMemory(program->pid());
        keepMemoryMap(options, program->pid(), "bare-closed.smaps");
    }
    {
        const auto program = start("scrolling");
        std::ignore = timeUntil([&] { return !repaints.windowsOf(program->pid()).empty(); }, Clock::now());
        std::this_thread::sleep_for(1s);
        const Usage before = usageOf(program->pid());
        bare.scrollingDrawn = repaints.watch(repaints.windowsOf(program->pid()), options.window);
        bare.scrollingSpent = spentBetween(before, usageOf(program->pid()), seconds);
        bare.scrolling = residentMemory(program->pid());
    }
    return bare;
}

void reportBare(const Bare& bare, const Options& options, CostTable& table) {
    const double seconds = std::chrono::duration<double>(options.window).count();
    table.add({.situation = "bare program, idle: memory, wake-ups in the window",
               .ours = "",
               .bare = fmt::format("{}, {} wake-ups", megabytes(bare.idle), bare.idleSpent.wakeUps),
               .goal = "",
               .met = {}});
    table.add({.situation = "bare program, window shown: memory",
               .ours = "",
               .bare = megabytes(bare.window),
               .goal = "",
               .met = {}});
    table.add({.situation = "bare program, window shown and closed again: memory",
               .ours = "",
               .bare = megabytes(bare.closed),
               .goal = "",
               .met = {}});
    table.add(
        {.situation = "bare program, scrolling at 60 frames a second",
         .ours = "",
         .bare = fmt::format("{}, {}, {:.0f} updates/s", megabytes(bare.scrolling),
                             percent(bare.scrollingSpent.coreShare), bare.scrollingDrawn.updates / seconds),
         .goal = "",
         .met = {}});
}

/// What the locker covers the screen with.
QColor colourOf(const std::string& locker) {
    return locker == "i3lock" ? QColor(0x33, 0x66, 0x99) : QColor(Qt::black);
}

/// The stand-in main app, the add-on installed where the installer puts it, the screen saver that
/// announces the lock, and the locker when there is one.
class Desk {
public:
    Desk(const test::VirtualDisplay& display, Repaints& repaints, QColor desktop, std::string locker)
        : card(display, locker.empty() ? desktop : colourOf(locker), locker == "xsecurelock"),
          display_(display),
          repaints_(repaints),
          locker_(std::move(locker)),
          host({test::built("bin/lyrewave-sample-host"), "--paused"}),
          addOn([] {
              const Path bundle = AddOnInstallLocation::appURL(Folders::home());
              std::filesystem::create_directories(bundle.parent_path());
              FileManager::copyItem(test::built("bundles") / AddOnInstallLocation::appName, bundle);
              return std::vector<std::string>{(bundle / "Contents/bin/lyrewave-lock-screen").string()};
          }()) {
        if (!host.waitForOutput("ready\n"))
            throw std::runtime_error("the sample host did not start: " + host.errors());
        if (!timeUntil([] { return test::logged("link: add-on"); }, Clock::now(), 30s, 10ms))
            throw std::runtime_error("the add-on did not link to the host: " + addOn.errors());
    }

    [[nodiscard]] std::size_t hostRecords(std::string_view prefix) const {
        return linesStartingWith(host.output(), prefix);
    }

    /// Tells the host, and waits for the record that it answers with.
    void tellHost(std::string_view line, std::string_view answer) {
        const std::size_t before = hostRecords(answer);
        host.sendLine(line);
        if (!timeUntil([&] { return hostRecords(answer) > before; }, Clock::now(), 10s, 1ms))
            throw std::runtime_error("the sample host did not obey " + std::string(line));
    }

    struct Shown {
        std::optional<double> firstPixel;
        std::optional<double> drawn;
    };

    Shown lock() {
        if (!locker_.empty()) {
            running_.emplace(locker_ == "i3lock"
                                 ? std::vector<std::string>{"i3lock", "--nofork", "--color", "336699"}
                                 : std::vector<std::string>{"xsecurelock"});
            if (!timeUntil([&] { return display_.pixel({10, 10}) == colourOf(locker_); }, Clock::now(), 10s,
                           5ms))
                throw std::runtime_error(locker_ + " did not lock: " + running_->errors());
        }
        const auto start = Clock::now();
        screenSaver.say("lock");
        Shown shown;
        // The card's window is looked for first, as reading its pixels is what takes the time.
        if (!timeUntil([&] { return !repaints_.windowsOf(addOn.pid()).empty(); }, start))
            return shown;
        card.placeIn(repaints_.frameOnScreen(repaints_.windowsOf(addOn.pid()).front()));
        shown.firstPixel = timeUntil([&] { return card.anyShown(); }, start);
        shown.drawn = timeUntil([&] { return card.drawn(); }, start);
        return shown;
    }

    std::optional<double> unlock() {
        const auto start = Clock::now();
        screenSaver.say("unlock");
        const std::optional<double> gone = timeUntil([&] { return !card.anyShown(); }, start);
        if (running_) {
            running_->signal(SIGTERM);
            std::ignore = running_->wait();
            running_.reset();
        }
        return gone;
    }

    [[nodiscard]] pid_t pid() const { return addOn.pid(); }

    CardPixels card;

private:
    const test::VirtualDisplay& display_;
    Repaints& repaints_;
    std::string locker_;
    std::optional<test::ChildProcess> running_;

public:
    test::LockService screenSaver{"freedesktop"};
    test::ChildProcess host;
    test::ChildProcess addOn;
};

void measureAddOn(const Options& options, const Bare& bare, const test::VirtualDisplay& display,
                  QColor desktop, Repaints& repaints, CostTable& table) {
    const double seconds = std::chrono::duration<double>(options.window).count();
    Desk desk(display, repaints, desktop, options.locker);
    // What the card's windows draw, and what the add-on spends, over one measuring window.
    const auto watchCard = [&] {
        const std::vector<xcb_window_t> windows = repaints.windowsOf(desk.pid());
        const Usage before = usageOf(desk.pid());
        const Drawn drawn = repaints.watch(windows, options.window);
        return std::pair(drawn, spentBetween(before, usageOf(desk.pid()), seconds));
    };

    // What the add-on spends over one measuring window with no hello in it, as a hello wakes it by design;
    // tried a few times, as a hello comes once a minute. With a hello still in it, it is marked so.
    const auto quietWindow = [&] {
        std::pair<Spent, std::size_t> window;
        for (int attempt = 0; attempt < 3 && (attempt == 0 || window.second > 0); ++attempt) {
            const std::size_t hellos = desk.hostRecords("hello ");
            const Usage before = usageOf(desk.pid());
            std::this_thread::sleep_for(options.window);
            window = {spentBetween(before, usageOf(desk.pid()), seconds),
                      desk.hostRecords("hello ") - hellos};
        }
        return window;
    };

    // Unlocked, the host paused and so quiet.
    std::ignore = test::becomesIdle(desk.pid());
    {
        const auto [spent, helloed] = quietWindow();
        table.add({.situation = fmt::format("unlocked, host quiet: wake-ups in {:.0f} s", seconds),
                   .ours = fmt::format("{} ({} hellos){}", spent.wakeUps, helloed, wakers(spent)),
                   .bare = std::to_string(bare.idleSpent.wakeUps),
                   .goal = "none between hellos",
                   .met = helloed == 0 ? std::optional(spent.wakeUps == 0) : std::nullopt});
        const Resident resident = residentMemory(desk.pid());
        keepMemoryMap(options, desk.pid(), "idle.smaps");
        table.add({.situation = "unlocked, host quiet: memory",
                   .ours = fmt::format("{}, {}", megabytes(resident), ratio(resident.total, bare.idle.total)),
                   .bare = megabytes(bare.idle),
                   .goal = "<= 1.35 x",
                   .met = resident.total <= 1.35 * bare.idle.total});
    }

    // The first lock, on a paused track with 600 x 600 artwork.
    const Desk::Shown first = desk.lock();
    table.add({.situation = "first lock notice to first card pixel (card drawn in full)",
               .ours = fmt::format("{} ({})", milliseconds(first.firstPixel), milliseconds(first.drawn)),
               .bare = "",
               .goal = "800 to 900 ms",
               .met = first.firstPixel && *first.firstPixel >= 0.8 && *first.firstPixel <= 0.9});
    // Lets the entrance settle.
    std::this_thread::sleep_for(2s);
    {
        const Resident resident = residentMemory(desk.pid());
        table.add(
            {.situation = "card shown, 600 x 600 artwork: memory (bare: window shown)",
             .ours = fmt::format("{}, {}", megabytes(resident), ratio(resident.total, bare.window.total)),
             .bare = megabytes(bare.window),
             .goal = "<= 1.5 x",
             .met = resident.total <= 1.5 * bare.window.total});
        const auto [drawn, spent] = watchCard();
        table.add(
            {.situation = "card shown, paused and unchanged: updates, wake-ups",
             .ours = fmt::format("{} updates, {} wake-ups{}", drawn.updates, spent.wakeUps, wakers(spent)),
             .bare = "",
             .goal = "no repaint",
             .met = drawn.updates == 0});
    }

    // Playing a track whose title fits.
    desk.host.sendLine("play");
    std::this_thread::sleep_for(1500ms);
    {
        const auto [drawn, spent] = watchCard();
        table.add({.situation = "playing: processor time",
                   .ours = percent(spent.coreShare),
                   .bare = "",
                   .goal = "< 1 %",
                   .met = spent.coreShare < 0.01});
        table.add({.situation = "playing: what is repainted (window pixels)",
                   .ours = fmt::format("{:.1f} updates/s within {}x{} at {},{}", drawn.updates / seconds,
                                       drawn.bounds.width(), drawn.bounds.height(), drawn.bounds.x(),
                                       drawn.bounds.y()),
                   .bare = "",
                   .goal = "the progress row only",
                   .met = drawn.updates > 0 && drawn.bounds.height() <= 40});
    }

    // The long title, which scrolls.
    desk.tellHost("track 1", "track 1 ");
    std::this_thread::sleep_for(1500ms);
    {
        const auto [drawn, spent] = watchCard();
        table.add({.situation = "title scrolling at 60 frames a second: processor time",
                   .ours = fmt::format("{} ({}), {:.0f} updates/s", percent(spent.coreShare),
                                       ratio(spent.coreShare, bare.scrollingSpent.coreShare),
                                       drawn.updates / seconds),
                   .bare = fmt::format("{}, {:.0f} updates/s", percent(bare.scrollingSpent.coreShare),
                                       bare.scrollingDrawn.updates / seconds),
                   .goal = "<= 1.5 x",
                   .met = spent.coreShare <= 1.5 * bare.scrollingSpent.coreShare});
    }

    // Real clicks, each timed from the button's release to the host's record of the command.
    {
        const QPoint button = options.locker == "xsecurelock" ? CardPixels::love : CardPixels::playPause;
        std::vector<double> latencies;
        for (int press = 0; press < options.presses; ++press) {
            const std::size_t before = desk.hostRecords("action ");
            display.movePointer(desk.card.at(button));
            display.pressButton();
            display.releaseButton();
            const auto released = Clock::now();
            if (const auto latency =
                    timeUntil([&] { return desk.hostRecords("action ") > before; }, released, 5s, 100us))
                latencies.push_back(*latency);
            std::this_thread::sleep_for(300ms);
        }
        std::ranges::sort(latencies);
        const std::optional<double> median =
            latencies.empty() ? std::nullopt : std::optional(latencies[latencies.size() / 2]);
        table.add(
            {.situation = "button release to the command at the host, median",
             .ours = fmt::format(
                 "{} ({} of {} arrived, slowest {})", milliseconds(median), latencies.size(), options.presses,
                 milliseconds(latencies.empty() ? std::nullopt : std::optional(latencies.back()))),
             .bare = "",
             .goal = "< 10 ms",
             .met = median && *median < 0.010 && latencies.size() == std::size_t(options.presses)});
    }

    const std::optional<double> hidden = desk.unlock();
    table.add({.situation = "unlock notice to no card pixel",
               .ours = milliseconds(hidden),
               .bare = "",
               .goal = "< 50 ms",
               .met = hidden && *hidden < 0.050});

    // Hidden while the long title plays: its marquee must not run on.
    desk.host.sendLine("play");
    std::this_thread::sleep_for(1s);
    {
        const auto [spent, helloed] = quietWindow();
        table.add({.situation = "card hidden, long title playing: wake-ups, processor time",
                   .ours = fmt::format("{} wake-ups ({} hellos){}, {}", spent.wakeUps, helloed, wakers(spent),
                                       percent(spent.coreShare)),
                   .bare = "",
                   .goal = "marquee stands still",
                   .met = helloed == 0 ? std::optional(spent.wakeUps == 0) : std::nullopt});
    }

    // Many locks and unlocks, each with the next track's artwork.
    if (options.cycles > 0) {
        double slowestFirstPixel = 0;
        double slowestUnlock = 0;
        int missed = 0;
        for (int cycle = 0; cycle < options.cycles; ++cycle) {
            desk.tellHost("next", "track ");
            const Desk::Shown shown = desk.lock();
            const std::optional<double> gone = desk.unlock();
            if (!shown.firstPixel || !shown.drawn || !gone)
                ++missed;
            slowestFirstPixel = std::max(slowestFirstPixel, shown.firstPixel.value_or(0));
            slowestUnlock = std::max(slowestUnlock, gone.value_or(0));
        }
        desk.host.sendLine("pause");
        std::ignore = test::becomesIdle(desk.pid());
        const Resident resident = residentMemory(desk.pid());
        keepMemoryMap(options, desk.pid(), "after-locks.smaps");
        table.add({.situation = fmt::format("unlocked after {} locks and unlocks: memory", options.cycles),
                   .ours = fmt::format("{}, {} ({} the bare program's once its window closed)",
                                       megabytes(resident), ratio(resident.total, bare.idle.total),
                                       ratio(resident.total, bare.closed.total)),
                   .bare = megabytes(bare.idle),
                   .goal = "<= 1.35 x",
                   .met = resident.total <= 1.35 * bare.idle.total && missed == 0});
        table.add(
            {.situation = fmt::format("slowest of {} locks to first pixel; of their unlocks", options.cycles),
             .ours = fmt::format("{}; {} ({} cards missed)", milliseconds(slowestFirstPixel),
                                 milliseconds(slowestUnlock), missed),
             .bare = "",
             .goal = "<= 900 ms; < 50 ms",
             .met = missed == 0 && slowestFirstPixel <= 0.9 && slowestUnlock < 0.050});
    }
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fputs("usage: lyrewave-cost [--seconds <window>] [--cycles <n>] [--presses <n>] "
                   "[--locker i3lock|xsecurelock|none] [--compositor] [--bare-only] [--smaps <folder>]\n",
                   stderr);
        return EXIT_FAILURE;
    }
    try {
        const test::Sandbox sandbox;
        const test::PrivateBus sessionBus;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address().c_str(), 1);
        const QColor desktop(24, 48, 96);
        const test::VirtualDisplay display;
        display.setBackground(desktop);
        std::optional<test::ChildProcess> compositor;
        if (options->usesCompositor) {
            compositor.emplace(
                std::vector<std::string>{"picom", "--config", "/dev/null", "--backend", "xrender"});
            if (!timeUntil([&] { return display.isComposited(); }, Clock::now()))
                throw std::runtime_error("picom did not start: " + compositor->errors());
        }
        Repaints repaints;
        CostTable table;

        std::puts("The bare Qt Widgets program:");
        const Bare bare = measureBare(*options, repaints);
        reportBare(bare, *options, table);
        if (!options->bareOnly) {
            const std::string setting = options->usesCompositor ? ", with picom" : ", without a compositor";
            std::puts((options->locker.empty() ? "The add-on, without a locker" + setting
                                               : "The add-on, above " + options->locker + setting)
                          .c_str());
            measureAddOn(*options, bare, display, desktop, repaints, table);
        }
        table.print();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lyrewave-cost: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return 0;
}
