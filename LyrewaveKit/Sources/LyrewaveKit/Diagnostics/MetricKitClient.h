#pragma once

#include "LyrewaveKit/Diagnostics/DiagnosticsStatus.h"
#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <functional>
#include <optional>
#include <string_view>

namespace lyrewave {

/// The diagnostics service (named for the system service that delivers metric payloads; here the kit's
/// own store, fed by the process itself): collection on and off, its counts and its export.
struct MetricKitClient {
    std::function<Task<DiagnosticsStatus>()> currentStatus;
    /// The path of a new export file, or nothing.
    std::function<Task<std::optional<Path>>()> exportDiagnostics;
    std::function<Task<void>(bool)> setCollectionEnabled;
    std::function<Task<bool>()> collectionEnabled;

    /// Over the process's one collection, fed by the shared diagnostics source.
    [[nodiscard]] static MetricKitClient liveValue();
    [[nodiscard]] static MetricKitClient placeholderValue();
};

struct MetricKitClientKey {
    using Value = MetricKitClient;
    static constexpr std::string_view name = "metricKitClient";
    static Value liveValue() { return MetricKitClient::liveValue(); }
    static Value placeholderValue() { return MetricKitClient::placeholderValue(); }
};

} // namespace lyrewave
