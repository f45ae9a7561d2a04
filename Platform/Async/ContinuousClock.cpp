#include "Platform/Async/Clock.h"
#include "Platform/Base/FileDescriptor.h"
#include "Platform/Base/SystemCall.h"

#include <mutex>
#include <thread>

#include <sys/timerfd.h>

namespace lyrewave {
namespace {

/// One kernel timer, always set to the earliest deadline, and one thread that waits for it.
class ContinuousClock final : public Clock {
public:
    [[nodiscard]] Instant now() const override {
        timespec time{};
        ::clock_gettime(CLOCK_BOOTTIME, &time);
        return Instant(std::chrono::seconds(time.tv_sec) + Duration(time.tv_nsec));
    }

    [[nodiscard]] std::optional<clockid_t> kernelClock() const override { return CLOCK_BOOTTIME; }

private:
    void setAlarm(std::optional<Instant> deadline) override {
        // Zero disarms the timer.
        const Duration sinceBoot = deadline.value_or(Instant()).time_since_epoch();
        const itimerspec setting{.it_value = {sinceBoot / 1s, (sinceBoot % 1s).count()}};
        checked(::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &setting, nullptr), "timerfd_settime");
        std::call_once(threadStarted_,
                       [this] { std::thread(&ContinuousClock::wakeSleepers, this).detach(); });
    }

    [[noreturn]] void wakeSleepers() {
        ::pthread_setname_np(::pthread_self(), "clock");
        for (std::uint64_t expirations = 0;;)
            if (::read(timer_.get(), &expirations, sizeof expirations) > 0)
                wakeDueSleepers();
    }

    FileDescriptor timer_{checked(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC), "timerfd_create")};
    std::once_flag threadStarted_;
};

} // namespace

Clock& continuousClock() {
    // Never destroyed: a program may exit while tasks sleep.
    static auto& clock = *new ContinuousClock;
    return clock;
}

} // namespace lyrewave
