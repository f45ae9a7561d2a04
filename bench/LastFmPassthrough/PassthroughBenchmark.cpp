// Times a widget page's Last.fm call that the main app answers from its passthrough's reply cache, sent
// over the query port to a server in another process, beside a bare Unix-socket round trip of the same
// sizes in the same run, for a small and a large reply.
//
//     bench-lastfm-passthrough [rounds]

#include "LyrewaveKit/KitMessages/KitMessages.h"
#include "LyrewaveKit/LastFm/LastFmMessages.h"
#include "LyrewaveKit/LastFm/LastFmPassthrough.h"
#include "LyrewaveKit/MessagePort/MessagePortClient.h"
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/Player/XPCCodableHelpers.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/MessagePort/RemoteMessagePort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace lyrewave;
using SteadyClock = std::chrono::steady_clock;

/// The frame's header and the connection secret, before the payload.
constexpr std::size_t frameOverhead = 12 + 32;

Bytes replyBody(std::size_t size) {
    std::string body = R"({"artist":{"name":"Cher","bio":")";
    body.resize(size - 3, 'b');
    return toBytes(body + "\"}}");
}

LastFmCallRequest request() {
    return {
        .requestId = "bench-1", .method = "artist.getInfo", .params = {{"artist", "Cher"}, {"lang", "en"}}};
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

bool readAll(int socket, std::uint8_t* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t count = ::read(socket, bytes + done, size - done);
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool writeAll(int socket, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t count = ::send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

[[noreturn]] void serveBare(const std::string& path, std::size_t requestSize, std::size_t replySize) {
    const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 4) != 0)
        std::exit(1);
    std::puts("ready");
    std::fflush(stdout);
    const Bytes reply(replySize, 'r');
    Bytes received(requestSize);
    for (;;) {
        const FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        while (readAll(connection.get(), received.data(), received.size()) &&
               writeAll(connection.get(), reply.data(), reply.size())) {
        }
    }
}

/// Runs the main executor until the task has ended.
template <class T>
T run(Task<T> task) {
    std::optional<T> result;
    const auto handle = spawn(mainExecutor(), [&]() -> Task<> { result.emplace(co_await std::move(task)); });
    while (!handle.isFinished()) {
        pollfd ready{.fd = MainQueue::descriptor(), .events = POLLIN, .revents = 0};
        (void)::poll(&ready, 1, 100);
        MainQueue::runPending();
    }
    return std::move(*result);
}

/// A main app whose passthrough reads a fixed reply once, and then answers from its cache.
[[noreturn]] void serveKit(std::size_t replySize) {
    std::atomic<int> reads = 0;
    const auto passthrough = LastFmPassthrough::make(
        continuousClock(), {.cacheTTL = std::chrono::hours(24)},
        []() -> Task<std::optional<std::string>> { co_return std::nullopt; },
        [&reads, replySize](std::string, std::map<std::string, std::string>, Duration) -> Task<Bytes> {
            if (++reads > 1)
                std::exit(3);
            co_return replyBody(replySize);
        },
        [](WebURL, Duration) -> Task<LastFmImage> { co_return LastFmImage{}; });
    MessagePortServer server(kitMessages());
    server.handler(LastFmMessages::call).callback = [passthrough](LastFmCallRequest call) {
        return passthrough->call(std::move(call));
    };
    server.start();
    while (!RemoteMessagePort::connect(MessagePortServer::queryPortName(0)))
        ::usleep(1000);
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

class Peer {
public:
    explicit Peer(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/proc/self/exe");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::array<int, 2> output{};
        if (::pipe(output.data()) != 0)
            std::exit(1);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, output[0]);
        if (::posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0)
            std::exit(1);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        std::array<std::uint8_t, 6> line{};
        if (!readAll(output[0], line.data(), line.size()))
            std::exit(1);
        ::close(output[0]);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

struct Figures {
    double median = 0;
    double p90 = 0;
};

Figures measure(int rounds, const std::function<void()>& round) {
    for (int warmUp = 0; warmUp < std::max(3, rounds / 20); ++warmUp)
        round();
    std::vector<double> microseconds;
    for (int index = 0; index < rounds; ++index) {
        const auto start = SteadyClock::now();
        round();
        microseconds.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count());
    }
    std::ranges::sort(microseconds);
    return {microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 9 / 10]};
}

Figures bareRoundTrip(const std::string& folder, std::size_t requestSize, std::size_t replySize, int rounds) {
    const std::string path = folder + "/bare-" + std::to_string(replySize);
    const Peer peer({"--serve-bare", path, std::to_string(requestSize), std::to_string(replySize)});
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::exit(1);
    const Bytes sent(requestSize, 'q');
    Bytes reply(replySize);
    return measure(rounds, [&] {
        if (!writeAll(socket.get(), sent.data(), sent.size()) ||
            !readAll(socket.get(), reply.data(), reply.size()))
            std::exit(1);
    });
}

Figures cachedCall(std::size_t replySize, int rounds) {
    const Peer peer({"--serve-kit", std::to_string(replySize)});
    MessagePortClient client;
    const Bytes expected = replyBody(replySize);
    return measure(rounds, [&] {
        const LastFmPassthroughResponse response = run(lastFmCall(client, request()));
        if (response.data != expected)
            std::exit(2);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--serve-bare")
        serveBare(argv[2], std::stoul(argv[3]), std::stoul(argv[4]));
    if (argc == 3 && std::string_view(argv[1]) == "--serve-kit")
        serveKit(std::stoul(argv[2]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;

    std::string folder = "/tmp/lyrewave-bench.XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(variable, folder.c_str(), 1);
    ::setenv("LYREWAVE_LOG_FILE", (folder + "/log").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").c_str(), 1);

    std::printf("a Last.fm call answered from the passthrough's cache over the query port, against a bare "
                "Unix-socket round trip of the same sizes\n");
    for (const std::size_t body : {std::size_t{1024}, std::size_t{65536}}) {
        const std::size_t requestSize = frameOverhead + XPCCodableHelpers::encode(request())->size();
        const std::size_t replySize =
            XPCCodableHelpers::encode(LastFmPassthroughResponse::success("bench-1", replyBody(body)))->size();
        const int count = body > 4096 ? std::max(20, rounds / 4) : rounds;
        const Figures kit = cachedCall(body, count);
        const Figures bare = bareRoundTrip(folder, requestSize, replySize, count);
        std::printf("reply body %6zu B (frames %4zu B / %6zu B)   kit %8.1f us (p90 %8.1f)   bare %7.1f us "
                    "(p90 %7.1f)   ratio %5.1f\n",
                    body, requestSize, replySize, kit.median, kit.p90, bare.median, bare.p90,
                    kit.median / bare.median);
    }
    std::filesystem::remove_all(folder);
}
