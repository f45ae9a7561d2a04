#include "Platform/Async/ClockAlarm.h"

#include "Platform/Base/SystemCall.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace lyrewave {

ClockAlarm::ClockAlarm(Clock& clock, Duration after)
    : event_(std::make_shared<const FileDescriptor>(
          checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd"))),
      sleep_(spawn(poolExecutor(), [&clock, deadline = clock.now() + after, event = event_]() -> Task<> {
          // Time that passed before the sleep began counts.
          if (const Duration left = deadline - clock.now(); left > Duration::zero()) {
              try {
                  co_await clock.sleep(left);
              } catch (const CancellationError&) {
                  co_return;
              }
          }
          const std::uint64_t one = 1;
          static_cast<void>(::write(event->get(), &one, sizeof one));
      })) {}

ClockAlarm::~ClockAlarm() {
    sleep_.cancel();
}

} // namespace lyrewave
