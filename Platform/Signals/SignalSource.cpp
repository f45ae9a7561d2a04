/*
 * Receives a signal through a descriptor instead of a signal handler. A thread polls that
 * descriptor beside a second one, which `cancel` writes to in order to end the wait. Both sides
 * share the `Thread` state, and the thread's own reference keeps it alive even if the source goes
 * first.
 */
#include "Platform/Signals/SignalSource.h"

#include "Platform/Base/FileDescriptor.h"

#include <atomic>
#include <csignal>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace lyrewave {

struct SignalSource::Thread {
    FileDescriptor signals;
    FileDescriptor wake;
    std::function<void()> handler;
    std::atomic<bool> isCancelled = false;
    std::thread thread;

    void run() {
        std::array<pollfd, 2> watched{pollfd{signals.get(), POLLIN, 0}, pollfd{wake.get(), POLLIN, 0}};
        while (!isCancelled) {
            // An interrupted wait leaves no events to look at, so the loop starts over and checks
            // for cancellation again.
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[1].revents != 0)
                return;
            signalfd_siginfo info{};
            // Cancellation is checked once more, since it may have come after the poll returned.
            if (::read(signals.get(), &info, sizeof info) == sizeof info && !isCancelled)
                handler();
        }
    }
};

SignalSource::SignalSource(int signal, std::function<void()> handler) : thread_(std::make_shared<Thread>()) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // Blocking must come before the descriptor is of use: an unblocked signal would take its
    // normal action instead of waiting to be read.
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_sigmask");
    thread_->signals = FileDescriptor(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    thread_->wake = FileDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!thread_->signals || !thread_->wake)
        throw std::system_error(errno, std::generic_category(), "signalfd");
    thread_->handler = std::move(handler);
    thread_->thread = std::thread([state = thread_] { state->run(); });
}

SignalSource::~SignalSource() {
    cancel();
    // A thread cannot join itself, so a source destroyed from its own handler lets the thread run
    // out alone.
    if (thread_->thread.get_id() == std::this_thread::get_id())
        thread_->thread.detach();
    else if (thread_->thread.joinable())
        thread_->thread.join();
}

void SignalSource::cancel() {
    if (thread_->isCancelled.exchange(true))
        return;
    // An eventfd takes eight bytes. Nobody reads them back, so the descriptor stays ready and a
    // later poll returns at once.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(thread_->wake.get(), &one, sizeof one);
}

void SignalSource::restoreDefault(int signal) {
    // The action is set before the unblocking, so a signal already pending meets the default
    // action.
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace lyrewave
