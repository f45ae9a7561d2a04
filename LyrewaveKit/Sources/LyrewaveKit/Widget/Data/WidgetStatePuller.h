#pragma once

#include "LyrewaveKit/MessagePort/MessageType.h"
#include "LyrewaveKit/Widget/Data/WidgetPayload.h"

#include <optional>

/// Pulls the main app's data for widget pages over its main port, a fresh connection and a fresh read of
/// the connection secret for each pull. A pull blocks its thread for at most 1 s to send and 2 s for the
/// answer; pulls may run on several threads at once. A failure is logged and gives nothing; the caller
/// asks `WidgetPullRetryGate` when to try again.
namespace lyrewave::WidgetStatePuller {

[[nodiscard]] std::optional<WidgetPayload> fetchPayload();
[[nodiscard]] std::optional<LyrewavePlayerState> fetchState();

/// One request with an empty payload: the reply's bytes, or nothing.
[[nodiscard]] std::optional<Bytes> request(MessageType type);

} // namespace lyrewave::WidgetStatePuller
