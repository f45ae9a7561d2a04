#pragma once

#include <string>

namespace lyrewave {

/// Work that the user is watching: while it is held, the main thread's timers fire on time instead of
/// being gathered up by the kernel's timer slack, so that animations and the position row keep their pace.
/// Idle sleep of the system stays allowed. Main thread only; ends with its owner.
class ProcessActivity {
public:
    explicit ProcessActivity(std::string reason);
    ProcessActivity(const ProcessActivity&) = delete;
    ProcessActivity& operator=(const ProcessActivity&) = delete;
    ~ProcessActivity();

    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    /// The thread's slack before, in nanoseconds, or negative when it could not be read.
    long previousSlack_ = -1;
};

} // namespace lyrewave
