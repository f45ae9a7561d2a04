#pragma once

// What the message-port benchmarks share: timing, a peer process, and the bare Unix-socket round trip that
// each compares the kit's exchange with.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace lyrewave::bench {

/// In microseconds.
struct Figures {
    double median = 0;
    double p90 = 0;
};

/// Runs `round` a few times to warm up, then `rounds` times, timing each.
[[nodiscard]] Figures measure(int rounds, const std::function<void()>& round);

/// Another run of this program with these arguments, which says "ready" on its standard output when it
/// serves; killed when this ends, and when the program ends in any way.
class Peer {
public:
    explicit Peer(std::vector<std::string> arguments);
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer();

private:
    pid_t pid_ = -1;
};

/// A folder of this run alone for the ports, the secret and the log, made the home, data and runtime
/// folders, with a session bus that is not there. Removed when the program exits. Call it once.
[[nodiscard]] std::string privateFolder();

/// Serves the bare peer and never returns when the arguments are those that `bareRoundTrip` starts this
/// program with; returns otherwise.
void serveBareIfAsked(int argc, char** argv);

/// The bare trip through a socket in `folder`, to a peer that answers each request of `requestSize` bytes
/// with `replySize` bytes. The program's `main` calls `serveBareIfAsked` first.
[[nodiscard]] Figures bareRoundTrip(const std::string& folder, std::size_t requestSize, std::size_t replySize,
                                    int rounds);

} // namespace lyrewave::bench
