#include "Lyrewave_Lock_Screen/CardWindows/ProcessActivity.h"

#include <sys/prctl.h>

namespace lyrewave {

ProcessActivity::ProcessActivity(std::string reason) : reason_(std::move(reason)) {
    previousSlack_ = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    // One nanosecond is the least the kernel takes; zero would mean "the default" instead.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
}

ProcessActivity::~ProcessActivity() {
    if (previousSlack_ > 0)
        ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previousSlack_), 0, 0, 0);
}

} // namespace lyrewave
