// A main app as far as its message-port server goes. It answers every message type, prints each command
// and query as a line, and takes commands from standard input: "post" announces a new player state,
// "title <text>" and "artwork <bytes>" change the state, "restart" stops and starts the server.
//
// Options: --delay <seconds> before every asynchronous answer, --state-delay <seconds> before the state,
// --history-timeout and --hello-timeout <seconds>; --hold 1 keeps the Last.fm answers, instead of the delay,
// until the command "release".

#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "Platform/Async/Clock.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/Desktop/MainLoop/LineInput.h"
#include "Platform/Desktop/MainLoop/MainLoop.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace lyrewave;

// The lock keeps a line and its newline together when callbacks print from several threads.
// std::endl also flushes; output going into a pipe would otherwise sit in the buffer while the
// reader waits for it.
void say(const std::string& line) {
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    std::cout << line << std::endl;
}

/// Where held answers wait until the test lets them go.
class Gate {
public:
    // Each caller gets a continuation of its own, resumed either here, when the gate is open
    // already, or later by open(). In the first case the resume comes before the co_await, which
    // then has nothing left to wait for.
    Task<> pass() {
        const Continuation<> opened;
        {
            // The flag is tested and the waiter stored under one lock, the same that open() takes.
            // Otherwise open() could empty the list between the two steps, and this waiter would
            // never be resumed.
            const std::scoped_lock lock(mutex_);
            if (!isOpen_) {
                waiting_.push_back(opened);
            } else {
                opened.resume();
            }
        }
        co_await opened;
    }

    // Opening is final, as nothing sets the flag back: later callers of pass() go straight
    // through, and a second open() finds an empty list.
    void open() {
        std::vector<Continuation<>> waiting;
        {
            const std::scoped_lock lock(mutex_);
            isOpen_ = true;
            waiting.swap(waiting_);
        }
        // Resumed without the lock, since a continuation may run at once and call pass() again,
        // which would lock the same non-recursive mutex twice.
        for (const Continuation<>& continuation : waiting)
            continuation.resume();
    }

private:
    std::mutex mutex_;
    bool isOpen_ = false;
    std::vector<Continuation<>> waiting_;
};

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, double> options{{"--delay", 0},
                                          {"--state-delay", 0},
                                          {"--history-timeout", 8},
                                          {"--hello-timeout", 3},
                                          {"--hold", 0}};
    // Arguments are read in pairs of name and value. A last name without a value is ignored, and
    // std::stod throws on a value that doesn't begin with a number.
    for (int index = 1; index + 1 < argc; index += 2)
        options[argv[index]] = std::stod(argv[index + 1]);

    QCoreApplication application(argc, argv);
    const Subscription mainExecutor = attachMainExecutorToQt();

    auto state = std::make_shared<LyrewavePlayerState>();
    state->track = XPCTrack{.title = "First Song", .artist = "Someone"};
    state->playerState = XPCPlayerState::playing;
    state->playerPosition = 12;
    // Guards the state, which the input commands change while the server may be asking for it.
    std::mutex stateMutex;

    const Duration delay = fromSeconds(options["--delay"]);
    const Duration stateDelay = fromSeconds(options["--state-delay"]);
    Gate gate;
    if (options["--hold"] == 0)
        gate.open();
    // A coroutine lambda reads its captures from the closure, not from its own frame. Each
    // callback below therefore keeps a copy, which has to live as long as an answer is under way.
    const auto lastFmWait = [&gate, delay, holds = options["--hold"] != 0]() -> Task<> {
        if (holds)
            co_await gate.pass();
        else
            co_await continuousClock().sleep(delay);
    };
    MessagePortServer server;
    server.historyQueryTimeout = fromSeconds(options["--history-timeout"]);
    server.lockScreenHelloTimeout = fromSeconds(options["--hello-timeout"]);
    server.onStateRequested = [&]() -> std::optional<LyrewavePlayerState> {
        // Sleeps before taking the lock, so a "title" command isn't held up by the delay, and the
        // answer carries the state as it is after the wait.
        std::this_thread::sleep_for(stateDelay);
        const std::scoped_lock lock(stateMutex);
        return *state;
    };
    server.onWidgetDataRequested = [] {
        return WidgetMessages::widgetData.write(
            WidgetPayload{.state = LyrewavePlayerState::empty(), .artwork = toBytes("widget data")});
    };
    server.onActionReceived = [](LyrewaveAction action) { say("action " + std::to_string(int(action))); };
    server.onVolumeChangeReceived = [](std::int64_t volume) { say("volume " + std::to_string(volume)); };
    server.onRatingChangeReceived = [](std::int64_t rating) { say("rating " + std::to_string(rating)); };
    server.onLastFmQueryReceived = [lastFmWait](LastFmXPCRequest request) -> Task<LastFmXPCResponse> {
        co_await lastFmWait();
        co_return LastFmXPCResponse{.requestId = request.requestId, .success = true, .data = toBytes("{}")};
    };
    server.onLastFmCallReceived = [lastFmWait](LastFmCallRequest request) -> Task<LastFmPassthroughResponse> {
        // Printed before the wait, so a test can tell that the call has arrived while its answer
        // is still held back.
        say("call " + request.requestId);
        co_await lastFmWait();
        // The method comes back as the data, which shows the caller that its request arrived
        // whole.
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.method));
    };
    server.onLastFmImageReceived =
        [lastFmWait](LastFmImageRequest request) -> Task<LastFmPassthroughResponse> {
        co_await lastFmWait();
        co_return LastFmPassthroughResponse::success(request.requestId, toBytes(request.url), "image/png");
    };
    server.onHistoryQueryReceived = [delay](HistoryXPCRequest request) -> Task<HistoryXPCResponse> {
        co_await continuousClock().sleep(delay);
        co_return HistoryXPCResponse::success(request.requestId, toBytes("{\"plays\":3}"));
    };
    server.onLockScreenHelloReceived =
        [delay](LockScreenAddOnHello hello) -> Task<LockScreenAddOnConfiguration> {
        co_await continuousClock().sleep(delay);
        say("hello " + hello.addOnVersion);
        co_return LockScreenAddOnConfiguration{.isEnabled = true, .minimumAddOnVersion = "1.2"};
    };
    server.start();

    const LineInput input(
        [&](const std::string& line) {
            if (line == "post") {
                DarwinNotifications::post("pl.brindlemoss.Lyrewave.playerStateChanged");
            } else if (line == "release") {
                gate.open();
            } else if (line == "restart") {
                server.stop();
                server.start();
            } else if (line.starts_with("title ")) {
                const std::scoped_lock lock(stateMutex);
                // "title " has six characters, so "title Second Song" leaves "Second Song".
                state->track->title = line.substr(6);
            } else if (line.starts_with("artwork ")) {
                const std::scoped_lock lock(stateMutex);
                // "artwork 3" gives three bytes of 0x5a; only the size can be chosen.
                state->track->artworkData = Bytes(std::stoul(line.substr(8)), 0x5a);
            }
            // Printed after the command has taken effect, and for unknown lines too. Whoever waits
            // for it can rely on the new state being in place.
            say("done " + line);
        },
        [] { QCoreApplication::quit(); });
    // Comes after start() and after the input is set up, so a parent that has read this line may
    // send commands.
    say("ready");
    return QCoreApplication::exec();
}
