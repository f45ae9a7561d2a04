/*
 * Builds a client with no service behind it: its functions come from the `unimplemented` helpers,
 * with an empty, absent or false answer where one is due.
 */
#include "LyrewaveKit/Diagnostics/MetricKitClient.h"

#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {
// The names are plain text, so renaming a member means changing its text too.
MetricKitClient MetricKitClient::placeholderValue() {
    return {
        .currentStatus = answeringUnimplemented("MetricKitClient.currentStatus", DiagnosticsStatus::empty),
        .exportDiagnostics =
            answeringUnimplemented("MetricKitClient.exportDiagnostics", std::optional<Path>()),
        .setCollectionEnabled = finishingUnimplemented<bool>("MetricKitClient.setCollectionEnabled"),
        .collectionEnabled = answeringUnimplemented("MetricKitClient.collectionEnabled", false),
    };
}

} // namespace lyrewave
