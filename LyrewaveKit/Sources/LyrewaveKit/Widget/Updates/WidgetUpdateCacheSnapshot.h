#pragma once

#include "LyrewaveKit/Widget/Updates/WidgetUpdateDecision.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"
#include "Platform/Base/Bytes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// What the update checker keeps across launches: its decisions, and the feed entries behind them.
struct WidgetUpdateCacheSnapshot {
    std::vector<WidgetUpdateDecision> decisions;
    std::map<std::string, WidgetUpdateFeedEntry> entries;
};

/// The stored JSON form of a snapshot: {"decisions":[…],"entries":[…]}, each decision an object of "id",
/// "kind" and either "info" (an update or a key rotation) or "needsAppVersion" (blocked). An older form, a
/// bare array of decisions, is still read but never written. Pure; nothing is thrown or logged. The
/// stored records are `CachedWidgetUpdateSnapshot` and `CachedWidgetUpdateDecision`, private to the coding.

/// Nothing when the snapshot cannot be written. An info's own identifier is not stored: the decision's
/// stands for it.
[[nodiscard]] std::optional<Bytes> encodeCachedSnapshot(const WidgetUpdateCacheSnapshot& snapshot);

/// Nothing for no bytes, or bytes of neither form. Within a form decoding is strict (an unknown kind or
/// permission, or one unreadable entry, refuses the whole), except that a decision lacking the payload
/// of its kind is dropped alone. Of several entries of one widget the first stays.
[[nodiscard]] std::optional<WidgetUpdateCacheSnapshot>
decodeCachedSnapshot(const std::optional<Bytes>& bytes);

} // namespace lyrewave
