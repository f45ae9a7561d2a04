#pragma once

#include "Platform/Async/Continuation.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Http/HttpSharedOptions.h"
#include "Platform/Http/HttpTransfer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lyrewave::detail {

/// The thread of a session: it alone touches the transfers once they are submitted, and waits for their
/// connections and for new work in one call.
class HttpWorker {
public:
    explicit HttpWorker(HttpSession::Settings settings);
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;
    /// Ends the transfers still under way as cancelled.
    ~HttpWorker();

    /// Starts the transfer, whose result settles `result`. Throws `URLError` for a request that cannot be
    /// sent, such as one of a scheme other than https.
    [[nodiscard]] std::uint64_t submit(HttpRequest request, Continuation<HttpOutcome> result);
    /// Ends the transfer, closing its connection, unless it has ended already. Safe inside a stop callback.
    void cancel(std::uint64_t transfer);

private:
    struct Command {
        std::uint64_t identifier;
        /// Nothing for a cancellation.
        std::unique_ptr<HttpTransfer> transfer;
    };

    void startThread();
    /// Tells the thread that a command waits, waking it only when it sleeps.
    void wake();
    void run();
    /// Waits for the transfers' connections, for the library's next deadline or for `wake`, unless a command
    /// is waiting already.
    void sleep(int milliseconds);
    void takeCommands();
    /// Whether a transfer ended.
    bool finishDone();
    /// A handle of an ended transfer, or a new one when none is spare.
    void* takeHandle();
    /// Keeps the handle of an ended transfer, reset, for a later one: making a handle afresh takes longer
    /// than configuring a reset one. Only on the thread.
    void recycle(void* handle);
    /// A caller that awaits one transfer after another sends the next within microseconds of the last
    /// result: waiting that long for it spares a sleep and a wake-up of this thread per transfer.
    void awaitFollowUp();

    HttpSession::Settings settings_;
    /// Made with the thread.
    std::optional<HttpSharedOptions> options_;
    void* multi_ = nullptr;

    std::mutex mutex_;
    std::deque<Command> commands_;
    bool isStopping_ = false;
    std::atomic<bool> hasCommands_ = false;
    /// In `sleep`, or about to be.
    std::atomic<bool> isAsleep_ = false;
    std::uint64_t lastIdentifier_ = 0;
    /// Reset handles, no more than a few: a burst of parallel transfers leaves no lasting pool behind.
    std::vector<void*> spareHandles_;
    std::once_flag started_;
    std::thread thread_;

    /// Only on the thread.
    std::map<std::uint64_t, std::unique_ptr<HttpTransfer>> running_;
};

} // namespace lyrewave::detail
