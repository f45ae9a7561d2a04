#include "LyrewaveKit/NowPlaying/Refresh/CoalescingRefresh.h"

namespace lyrewave {

Task<> CoalescingRefresh::run() {
    if (isRunning_) {
        requestedWhileRunning_ = true;
        co_return;
    }
    isRunning_ = true;
    requestedWhileRunning_ = false;
    try {
        do {
            requestedWhileRunning_ = false;
            co_await work_();
        } while (requestedWhileRunning_);
    } catch (...) {
        // A later request starts a new series rather than finding this one still running for ever.
        isRunning_ = false;
        requestedWhileRunning_ = false;
        throw;
    }
    isRunning_ = false;
}

} // namespace lyrewave
