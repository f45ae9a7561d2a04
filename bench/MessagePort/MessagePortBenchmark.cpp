// Times the client's state request against the server in another process, beside a bare Unix-socket round
// trip of the same sizes in the same run: a 44-byte request and a reply as long as the state's JSON.
//
//     bench-message-port [rounds]

#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortClient.h"
#include "LyrewaveKit/MessagePort/MessagePortServer.h"
#include "LyrewaveKit/Player/XPCCodableHelpers.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/MessagePort/RemoteMessagePort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace lyrewave;
using Clock = std::chrono::steady_clock;

constexpr std::size_t requestSize = 12 + 32;

LyrewavePlayerState stateWith(std::size_t artworkBytes) {
    LyrewavePlayerState state;
    state.track = XPCTrack{.title = "A Song With A Fairly Ordinary Title",
                           .artist = "Some Band",
                           .album = "Their Second Album",
                           .duration = 245.5};
    if (artworkBytes > 0) {
        state.track->artworkData = Bytes(artworkBytes);
        for (std::size_t index = 0; index < artworkBytes; ++index)
            (*state.track->artworkData)[index] = static_cast<std::uint8_t>(index * 2654435761U >> 24);
    }
    state.playerState = XPCPlayerState::playing;
    state.playerType = XPCPlayerType::appleMusic;
    state.playerPosition = 61.25;
    state.timestamp = Date(800'000'000);
    return state;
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
        done += count;
    }
    return true;
}

bool writeAll(int socket, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t count = ::send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

/// The bare peer: for every request of `requestSize` bytes, a reply of `replySize` bytes.
[[noreturn]] void serveBare(const std::string& path, std::size_t replySize) {
    const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 4) != 0)
        std::exit(1);
    std::puts("ready");
    std::fflush(stdout);
    const Bytes reply(replySize, 'r');
    std::array<std::uint8_t, requestSize> request{};
    for (;;) {
        const FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        while (readAll(connection.get(), request.data(), request.size()) &&
               writeAll(connection.get(), reply.data(), reply.size())) {
        }
    }
}

[[noreturn]] void serveKit(std::size_t artworkBytes) {
    const LyrewavePlayerState state = stateWith(artworkBytes);
    MessagePortServer server;
    server.handler(MainPortMessages::requestState).callback = [&] { return std::optional(state); };
    server.start();
    // The ports open on threads of their own.
    while (!RemoteMessagePort::connect(MessagePortServer::portName))
        ::usleep(1000);
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

/// Another run of this program, in one of its serving roles.
class Peer {
public:
    explicit Peer(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/proc/self/exe");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int output[2];
        if (::pipe(output) != 0)
            std::exit(1);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, output[0]);
        if (::posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0)
            std::exit(1);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        char line[6] = {};
        if (!readAll(output[0], reinterpret_cast<std::uint8_t*>(line), 6))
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
        const auto start = Clock::now();
        round();
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::ranges::sort(microseconds);
    return {microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 9 / 10]};
}

Figures bareRoundTrip(const std::string& folder, std::size_t replySize, int rounds) {
    const std::string path = folder + "/bare-" + std::to_string(replySize);
    const Peer peer({"--serve-bare", path, std::to_string(replySize)});
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::exit(1);
    const Bytes request(requestSize, 'q');
    Bytes reply(replySize);
    return measure(rounds, [&] {
        if (!writeAll(socket.get(), request.data(), request.size()) ||
            !readAll(socket.get(), reply.data(), reply.size()))
            std::exit(1);
    });
}

Figures stateRequest(std::size_t artworkBytes, int rounds) {
    const Peer peer({"--serve-kit", std::to_string(artworkBytes)});
    MessagePortClient client;
    client.start();
    if (!client.isConnected().get() || !client.playerState().get().track)
        std::exit(1);
    return measure(rounds, [&] { client.requestStateUpdate(); });
}

void report(const char* label, std::size_t replySize, Figures kit, Figures bare) {
    std::printf("%-28s %9zu B   kit %9.1f us (p90 %9.1f)   bare %8.1f us (p90 %8.1f)   ratio %5.1f\n", label,
                replySize, kit.median, kit.p90, bare.median, bare.p90, kit.median / bare.median);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--serve-bare")
        serveBare(argv[2], std::stoul(argv[3]));
    if (argc == 3 && std::string_view(argv[1]) == "--serve-kit")
        serveKit(std::stoul(argv[2]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;

    // Ports, secret and log of this run alone.
    std::string folder = "/tmp/lyrewave-bench.XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(variable, folder.c_str(), 1);
    ::setenv("LYREWAVE_LOG_FILE", (folder + "/log").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").c_str(), 1);

    const std::size_t plain = XPCCodableHelpers::encode(stateWith(0))->size();
    const std::size_t withArtwork = XPCCodableHelpers::encode(stateWith(1 << 20))->size();
    const Figures plainKit = stateRequest(0, rounds);
    const Figures plainBare = bareRoundTrip(folder, plain, rounds);
    const Figures artworkKit = stateRequest(1 << 20, std::max(20, rounds / 40));
    const Figures artworkBare = bareRoundTrip(folder, withArtwork, std::max(20, rounds / 40));

    std::printf(
        "state request over the message port, against a bare Unix-socket round trip of the same sizes\n");
    report("state without artwork", plain, plainKit, plainBare);
    report("state with 1 MB of artwork", withArtwork, artworkKit, artworkBare);
    std::printf("goals: without artwork within 5 times the bare trip (%s); with artwork under 15 ms (%s)\n",
                plainKit.median <= 5 * plainBare.median ? "met" : "missed",
                artworkKit.median < 15'000 ? "met" : "missed");

    std::filesystem::remove_all(folder);
}
