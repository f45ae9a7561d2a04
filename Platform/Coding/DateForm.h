#pragma once

namespace lyrewave {

/// How a date appears in JSON.
enum class DateForm {
    secondsSince2001,
    secondsSince1970,
    /// "2026-01-04T00:00:00Z". Writing drops the fraction; reading refuses one, and any zone but "Z".
    iso8601,
    /// "2026-01-04T00:00:00.000Z".
    iso8601Milliseconds,
};

} // namespace lyrewave
