// lyrewave-players-cost: what the stand-in main app serving a real player, and the add-on above the lock,
// cost while mpv plays on a private bus: their wake-ups while the player is paused, and the host's processor
// time for one track change, from its player's announcement to the state that it serves.
//
// Usage: lyrewave-players-cost [--seconds <length of the quiet window>] [--changes <track changes>]
//
// It asserts nothing: it prints the figures and their goals.

#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Folders.h"
#include "ProcessFigures.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/Mpv/WavFile.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace lyrewave;
using namespace lyrewave::bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Processor time of all the process's threads in nanoseconds, as the scheduler counts it: finer than the
/// clock ticks of /proc/<pid>/stat, which a single track change does not fill.
double processorSeconds(pid_t pid) {
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", pid))) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            total += nanoseconds / 1e9;
    }
    return total;
}

bool within(const std::function<bool()>& condition, Clock::duration limit = 10s) {
    const auto start = Clock::now();
    while (!condition()) {
        if (Clock::now() - start > limit)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::size_t count(const std::string& output, std::string_view line) {
    std::size_t found = 0;
    for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
        ++found;
    return found;
}

/// Tells mpv, as a remote control would.
void tellPlayer(const std::string& busName, const std::string& method) {
    test::ChildProcess call({"busctl", "--user", "call", busName, "/org/mpris/MediaPlayer2",
                             "org.mpris.MediaPlayer2.Player", method});
    if (call.wait() != 0)
        throw std::runtime_error("mpv did not take " + method + ": " + call.errors());
}

void measure(std::chrono::seconds window, int changes) {
    const test::VirtualDisplay display;
    display.setBackground(QColor(24, 48, 96));
    test::LockService screenSaver{"freedesktop"};
    const Path first = test::scratchFolder() / "first.wav";
    const Path second = test::scratchFolder() / "second.wav";
    test::writeWav(first, {"Morning Tide", "The Quiet Ones", "Shorelines", "Ambient"}, 300);
    test::writeWav(second, {"Lanterns Over Water", "Paper Boats", "Harbour", "Folk"}, 300);
    test::MpvPlayer mpv({first, second});

    test::ChildProcess host({test::built("bin/lyrewave-sample-host"), "--players"});
    if (!within([&] { return count(host.output(), "state 2 Morning Tide") > 0; }))
        throw std::runtime_error("the host did not serve mpv: " + host.errors());
    const Path bundle = AddOnInstallLocation::appURL(Folders::home());
    std::filesystem::create_directories(bundle.parent_path());
    FileManager::copyItem(test::built("bundles") / AddOnInstallLocation::appName, bundle);
    test::ChildProcess addOn({(bundle / "Contents/bin/lyrewave-lock-screen").string()});
    if (!within([] { return test::logged("link: add-on"); }, 30s))
        throw std::runtime_error("the add-on did not link: " + addOn.errors());
    // Paused: both should sleep until something happens.
    tellPlayer(mpv.busName(), "Pause");
    if (!within([&] { return count(host.output(), "state 3 ") > 0 && test::logged("not playing (paused)"); }))
        throw std::runtime_error("the pause did not reach the card");
    std::this_thread::sleep_for(2s);
    const std::size_t hellos = count(host.output(), "hello ");
    const Usage hostBefore = usageOf(host.pid());
    const Usage addOnBefore = usageOf(addOn.pid());
    std::this_thread::sleep_for(window);
    const double seconds = static_cast<double>(window.count());
    const Spent hostSpent = spentBetween(hostBefore, usageOf(host.pid()), seconds);
    const Spent addOnSpent = spentBetween(addOnBefore, usageOf(addOn.pid()), seconds);
    const std::size_t helloed = count(host.output(), "hello ") - hellos;
    std::printf(
        "paused, unlocked, %.0f s: host %llu wake-ups%s, add-on %llu wake-ups%s (%zu hellos; goal: none)\n",
        seconds, static_cast<unsigned long long>(hostSpent.wakeUps),
        hostSpent.wakers.empty() ? "" : (" (" + hostSpent.wakers + ")").c_str(),
        static_cast<unsigned long long>(addOnSpent.wakeUps),
        addOnSpent.wakers.empty() ? "" : (" (" + addOnSpent.wakers + ")").c_str(), helloed);

    // Locked, the card polls the host every 2 s by design; shown for comparison.
    screenSaver.say("lock");
    if (!within([] { return test::logged("windows: building"); }))
        throw std::runtime_error("the card did not show: " + addOn.errors());
    std::this_thread::sleep_for(2s);
    {
        const Usage hostLocked = usageOf(host.pid());
        const Usage addOnLocked = usageOf(addOn.pid());
        std::this_thread::sleep_for(window);
        const Spent hostShown = spentBetween(hostLocked, usageOf(host.pid()), seconds);
        const Spent addOnShown = spentBetween(addOnLocked, usageOf(addOn.pid()), seconds);
        std::printf(
            "paused, card shown, %.0f s: host %llu wake-ups%s, add-on %llu wake-ups%s (its 2 s poll)\n",
            seconds, static_cast<unsigned long long>(hostShown.wakeUps),
            hostShown.wakers.empty() ? "" : (" (" + hostShown.wakers + ")").c_str(),
            static_cast<unsigned long long>(addOnShown.wakeUps),
            addOnShown.wakers.empty() ? "" : (" (" + addOnShown.wakers + ")").c_str());
    }

    // Track changes while playing: what the host spends from mpv's announcement to the state it serves,
    // its telling the add-on and answering the add-on's request.
    tellPlayer(mpv.busName(), "Play");
    std::vector<double> costs;
    for (int change = 0; change < changes; ++change) {
        std::this_thread::sleep_for(1500ms);
        const std::string next = change % 2 == 0 ? "Lanterns Over Water" : "Morning Tide";
        const std::size_t served = count(host.output(), "state 2 " + next);
        const std::size_t requested = test::logCount("State received");
        const double before = processorSeconds(host.pid());
        tellPlayer(mpv.busName(), change % 2 == 0 ? "Next" : "Previous");
        if (!within([&] { return count(host.output(), "state 2 " + next) > served; }))
            throw std::runtime_error("the host did not follow the change");
        within([&] { return test::logCount("State received") > requested; });
        // Whatever else the change brings (mpv's later signals of the same change) has come by now.
        std::this_thread::sleep_for(500ms);
        costs.push_back(processorSeconds(host.pid()) - before);
    }
    std::ranges::sort(costs);
    std::printf(
        "track change, host processor time: median %.2f ms, most %.2f ms over %d changes (goal: < 5 ms)\n",
        costs[costs.size() / 2] * 1000, costs.back() * 1000, changes);
}

} // namespace

int main(int argc, char** argv) {
    std::chrono::seconds window = 10s;
    int changes = 9;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string_view argument = argv[index];
        if (argument == "--seconds")
            window = std::chrono::seconds(std::atoi(argv[index + 1]));
        else if (argument == "--changes")
            changes = std::max(1, std::atoi(argv[index + 1]));
    }
    try {
        const test::Sandbox sandbox;
        const test::PrivateBus sessionBus;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address().c_str(), 1);
        measure(window, changes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lyrewave-players-cost: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return 0;
}
