#pragma once

#include "Platform/Base/Date.h"

#include <cstdint>
#include <optional>

namespace lyrewave {

/// The running counts of what the diagnostics store holds.
struct DiagnosticsStatus {
    /// When the last payload of either kind was stored.
    std::optional<Date> lastReportDate;
    std::int64_t metricPayloadCount = 0;
    std::int64_t diagnosticPayloadCount = 0;
    /// Crash diagnostics in the stored diagnostic payloads.
    std::int64_t crashCount = 0;
    std::int64_t hangCount = 0;

    static const DiagnosticsStatus empty;

    static void codingFields(auto& field, auto& self) {
        field("lastReportDate", self.lastReportDate);
        field("metricPayloadCount", self.metricPayloadCount);
        field("diagnosticPayloadCount", self.diagnosticPayloadCount);
        field("crashCount", self.crashCount);
        field("hangCount", self.hangCount);
    }

    bool operator==(const DiagnosticsStatus&) const = default;
};

inline constexpr DiagnosticsStatus DiagnosticsStatus::empty{};

} // namespace lyrewave
