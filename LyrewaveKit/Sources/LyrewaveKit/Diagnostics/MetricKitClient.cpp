#include "LyrewaveKit/Diagnostics/MetricKitClient.h"

#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {
namespace {

template <class T>
Task<T> report(std::string name, T placeholder) {
    reportUnimplemented(name);
    co_return placeholder;
}

Task<void> report(std::string name) {
    reportUnimplemented(name);
    co_return;
}

template <class T>
std::function<Task<T>()> reporting(const std::string& name, T placeholder) {
    return [name, placeholder] { return report(name, placeholder); };
}

} // namespace

MetricKitClient MetricKitClient::placeholderValue() {
    return {
        .currentStatus = reporting("MetricKitClient.currentStatus", DiagnosticsStatus::empty),
        .exportDiagnostics =
            reporting<std::optional<Path>>("MetricKitClient.exportDiagnostics", std::nullopt),
        .setCollectionEnabled = [](bool) { return report("MetricKitClient.setCollectionEnabled"); },
        .collectionEnabled = reporting("MetricKitClient.collectionEnabled", false),
    };
}

} // namespace lyrewave
