#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace lyrewave {

/// One value of a distributed notification's user info. On the bus: `b`, `x`, `d` or `s` in a variant;
/// any integer type is read as `x`.
using NotificationValue = std::variant<bool, std::int64_t, double, std::string>;

/// A distributed notification's user info, `a{sv}` on the bus. Values of other types that a foreign
/// program sends are left out.
using NotificationInfo = std::map<std::string, NotificationValue, std::less<>>;

} // namespace lyrewave
