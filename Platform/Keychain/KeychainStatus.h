#pragma once

#include <cstdint>

/// What a keychain operation reports, in the numbers that the kit's callers know.
namespace lyrewave::KeychainStatus {

inline constexpr std::int32_t success = 0;
/// No item matched, for a read, an update or a removal.
inline constexpr std::int32_t itemNotFound = -25300;
/// An item with the same service and account exists already.
inline constexpr std::int32_t duplicateItem = -25299;
/// The items or the collection are locked, or the call would need a prompt: none is ever shown.
inline constexpr std::int32_t interactionNotAllowed = -25308;
/// No session bus, no Secret Service, no default collection, or the service did not answer in time.
inline constexpr std::int32_t notAvailable = -25291;
/// A service or account that is not UTF-8 text without NUL, which the Secret Service cannot hold.
inline constexpr std::int32_t invalidParameter = -50;

} // namespace lyrewave::KeychainStatus
