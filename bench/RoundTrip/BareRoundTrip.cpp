/*
 * Times rounds of work and supplies the bare Unix-socket exchange to compare them with. The
 * program plays both sides: a Peer runs the same executable again with other arguments, and
 * serveBareIfAsked, called at the start of main, turns that second run into the server. The peer
 * reports over a pipe once it listens, and only then does bareRoundTrip connect and hand its
 * exchange to measure. Failures in setup or in an exchange end the process instead of returning a
 * figure.
 */
#include "bench/RoundTrip/BareRoundTrip.h"

#include "Platform/Base/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lyrewave::bench {
namespace {

constexpr std::string_view serveBareOption = "--serve-bare";

// The structure starts zeroed and the copy stops one byte short of the field, so the path always
// ends in a zero.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A stream socket or pipe may hand over a message in pieces, so this goes on until `size` bytes
// are in. End of stream before that counts as failure, which is also how the server notices that a
// client has left.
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
        // With MSG_NOSIGNAL a closed other end shows up as a failed send; a SIGPIPE would kill the
        // process.
        const ssize_t count = ::send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

/// The bare peer: for every request of `requestSize` bytes, a reply of `replySize` bytes.
[[noreturn]] void serveBare(const std::string& path, std::size_t requestSize, std::size_t replySize) {
    const FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 4) != 0)
        std::exit(1);
    // Said only after listen has succeeded, so a client that waits for it can connect even before
    // accept runs. The flush matters because standard output is a pipe here and would hold the
    // line back.
    std::puts("ready");
    std::fflush(stdout);
    const std::vector<std::uint8_t> reply(replySize, 'r');
    std::vector<std::uint8_t> received(requestSize);
    for (;;) {
        // Clients are served one after another. The inner loop ends when the client closes, and
        // the next accept follows.
        const FileDescriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        while (readAll(connection.get(), received.data(), received.size()) &&
               writeAll(connection.get(), reply.data(), reply.size())) {
        }
    }
}

} // namespace

Figures measure(int rounds, const std::function<void()>& round) {
    using Clock = std::chrono::steady_clock;
    // One warm-up round for every twenty timed, but at least three: 2000 rounds get 100, 20 rounds
    // get 3.
    for (int warmUp = 0; warmUp < std::max(3, rounds / 20); ++warmUp)
        round();
    std::vector<double> microseconds;
    for (int index = 0; index < rounds; ++index) {
        const auto start = Clock::now();
        round();
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::ranges::sort(microseconds);
    // Positions in the sorted times: of 2000, entries 1000 and 1800. `rounds` must be at least 1,
    // or there is no entry to take.
    return {microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 9 / 10]};
}

Peer::Peer(std::vector<std::string> arguments) {
    // execve expects the program's name first. The pointers collected below lead into these
    // strings, so the vector must not change after that.
    arguments.insert(arguments.begin(), "/proc/self/exe");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::array<int, 2> output{};
    // Close-on-exec drops both pipe ends in the new program; the copy that dup2 makes on standard
    // output does not inherit the flag and stays.
    if (::pipe2(output.data(), O_CLOEXEC) != 0)
        std::exit(1);
    // Taken before the fork: the death signal covers only a parent that dies after prctl, and
    // comparing getppid with this catches one that died earlier.
    const pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child < 0)
        std::exit(1);
    if (child == 0) {
        // Killed with this program however it ends, by a failure's `exit` or a signal: a peer that stayed
        // would hold the terminal or pipe of this program's output open, and its folder's ports, for good.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent ||
            ::dup2(output[1], STDOUT_FILENO) < 0)
            ::_exit(1);
        ::execve("/proc/self/exe", argv.data(), environ);
        ::_exit(1);
    }
    pid_ = child;
    ::close(output[1]);
    // Six bytes are "ready" and its newline. The parent has closed its own write end by now, so a
    // child that dies early gives end of stream here, not an endless wait.
    std::array<std::uint8_t, 6> line{};
    if (!readAll(output[0], line.data(), line.size()))
        std::exit(1);
    ::close(output[0]);
}

Peer::~Peer() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::string privateFolder() {
    // Static because the exit handler uses it after this function has returned. Being built before
    // the handler is registered, it is also destroyed after the handler has run.
    static std::string folder = "/tmp/lyrewave-bench.XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::exit(1);
    // Also when a failure ends the run early.
    std::atexit([] { std::filesystem::remove_all(folder); });
    // Peers inherit these through `environ`, so this has to run before the first one starts.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(variable, folder.c_str(), 1);
    ::setenv("LYREWAVE_LOG_FILE", (folder + "/log").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").c_str(), 1);
    return folder;
}

void serveBareIfAsked(int argc, char** argv) {
    if (argc == 5 && argv[1] == serveBareOption)
        serveBare(argv[2], std::stoul(argv[3]), std::stoul(argv[4]));
}

Figures bareRoundTrip(const std::string& folder, std::size_t requestSize, std::size_t replySize, int rounds) {
    // A killed peer leaves its socket file behind, and bind refuses a path that exists. The reply
    // size in the name keeps trips of different sizes within one run apart.
    const std::string path = folder + "/bare-" + std::to_string(replySize);
    const Peer peer(
        {std::string(serveBareOption), path, std::to_string(requestSize), std::to_string(replySize)});
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::exit(1);
    const std::vector<std::uint8_t> sent(requestSize, 'q');
    std::vector<std::uint8_t> reply(replySize);
    return measure(rounds, [&] {
        if (!writeAll(socket.get(), sent.data(), sent.size()) ||
            !readAll(socket.get(), reply.data(), reply.size()))
            std::exit(1);
    });
}

} // namespace lyrewave::bench
