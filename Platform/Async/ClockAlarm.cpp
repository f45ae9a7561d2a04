#include "Platform/Async/ClockAlarm.h"

#include "Platform/Base/SystemCall.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace lyrewave {

ClockAlarm::ClockAlarm(Clock& clock, Duration after)
    : clock_(clock),
      event_(checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")),
      // Rung under the clock's lock, which the destructor takes to remove it: the descriptor is still there.
      ticket_(clock.addAlarm(clock.now() + after, [descriptor = event_.get()] {
          const std::uint64_t one = 1;
          static_cast<void>(::write(descriptor, &one, sizeof one));
      })) {}

ClockAlarm::~ClockAlarm() {
    clock_.removeAlarm(ticket_);
}

} // namespace lyrewave
