#include "Platform/Async/ClockAlarm.h"

#include <sys/eventfd.h>

namespace lyrewave {

ClockAlarm::ClockAlarm(Clock& clock, Duration after, int event)
    : clock_(clock),
      event_(event),
      // Rung under the clock's lock, which the destructor takes to remove it: the alarm is still there.
      ticket_(clock.addAlarm(clock.now() + after, [this] {
          hasRung_ = true;
          static_cast<void>(::eventfd_write(event_, 1));
      })) {}

ClockAlarm::~ClockAlarm() {
    clock_.removeAlarm(ticket_);
    if (eventfd_t count = 0; hasRung_)
        static_cast<void>(::eventfd_read(event_, &count));
}

} // namespace lyrewave
