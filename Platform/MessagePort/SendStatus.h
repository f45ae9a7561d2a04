#pragma once

#include <cstdint>

/// The outcome of sending a message, as a number that peers and logs share.
namespace lyrewave::SendStatus {

inline constexpr std::int32_t success = 0;
/// The message was not handed over in time; the port is of no further use.
inline constexpr std::int32_t sendTimedOut = -1;
/// The reply did not come in time; the port is of no further use.
inline constexpr std::int32_t receiveTimedOut = -2;
/// The port is gone, refused the message or broke the protocol.
inline constexpr std::int32_t portFailed = -3;

} // namespace lyrewave::SendStatus
