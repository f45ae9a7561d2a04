#pragma once

#include <functional>
#include <memory>

namespace lyrewave {

/// Turns one POSIX signal into a call on a thread of its own, outside any signal handler, so that the
/// handler may log and take locks. While the source exists the signal no longer ends the process by itself.
///
/// The signal is blocked in the thread that makes the source, and so in every thread started after it:
/// make it first thing in `main`, before any other thread exists.
class SignalSource {
public:
    /// `handler` runs once per arrival; it may destroy the source only by `cancel`.
    SignalSource(int signal, std::function<void()> handler);
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;
    /// Waits for a handler that runs now, unless called from it.
    ~SignalSource();

    /// No handler runs after this returns, except one that is running now. Safe from the handler.
    void cancel();

    /// Gives the signal its default action again, and unblocks it in the calling thread: a signal raised
    /// afterwards in that thread takes that action.
    static void restoreDefault(int signal);

private:
    struct Thread;
    std::shared_ptr<Thread> thread_;
};

} // namespace lyrewave
