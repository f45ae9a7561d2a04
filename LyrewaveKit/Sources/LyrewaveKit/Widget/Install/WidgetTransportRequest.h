#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Http/HttpRequest.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lyrewave {

/// The request of every widget transfer from the maker's site, archive or feed file alike.
namespace WidgetTransportRequest {

/// Redirects followed at most, each judged against the first address's origin.
inline constexpr int maxRedirects = 16;

/// A plain GET of the address with no field of its own (no cookie, no condition), which ends when nothing
/// moves for `idleTimeout`, connecting included, and follows redirects only within the address's origin.
/// Its body is taken only after status 200, and only up to `sizeLimit` bytes as they are decoded; any other
/// status reads none. Nothing for a text that is no https address: such an address is never requested.
[[nodiscard]] std::optional<HttpRequest> get(std::string_view address, std::uint64_t sizeLimit,
                                             Duration idleTimeout);

} // namespace WidgetTransportRequest

} // namespace lyrewave
