#pragma once

#include "Platform/Calendar/Calendar.h"

#include <cstdint>

/// The first day of the week in the numbering of the history's weekday totals: 1 for Monday to 7 for
/// Sunday.
namespace lyrewave::WidgetFirstWeekday {

/// From the calendar numbering, 1 for Sunday to 7 for Saturday.
[[nodiscard]] constexpr int isoWeekday(int fromFirstWeekday) {
    // The remainder of a negative number is negative in C++; the calendar's numbers never are.
    return static_cast<int>(((std::int64_t{fromFirstWeekday} + 5) % 7 + 7) % 7) + 1;
}

[[nodiscard]] inline int isoWeekday(const Calendar& of) {
    return isoWeekday(of.firstWeekday());
}

} // namespace lyrewave::WidgetFirstWeekday
