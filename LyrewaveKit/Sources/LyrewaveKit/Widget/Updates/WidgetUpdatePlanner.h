#pragma once

#include "LyrewaveKit/Widget/Library/InstalledWidgetSummary.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateDecision.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Decides, for every installed widget, what a verified update feed offers it. Pure: it fetches, stores and
/// logs nothing, and skipped versions are not its business.
namespace lyrewave::WidgetUpdatePlanner {

/// The author key pinned for a widget, if any.
using PinnedKey = std::function<std::optional<std::string>(const std::string& widget)>;

/// One decision per summary, in their order, a repeated summary included. Of several entries for one
/// widget the first counts. Versions are compared strictly, so a text that is no version is `upToDate`;
/// a minimum that the app does not meet (or that is no version, or with an app version that is none)
/// blocks before the author key is looked at, so `pinnedKey` is asked only about a release that could be
/// installed. An entry this build cannot read blocks when its minimum is unmet and is otherwise not listed.
[[nodiscard]] std::vector<WidgetUpdateDecision>
plan(const std::vector<InstalledWidgetSummary>& installed, const std::vector<WidgetUpdateFeedEntry>& entries,
     const std::vector<WidgetIncompatibleFeedEntry>& incompatible, std::string_view appVersion,
     const PinnedKey& pinnedKey);

/// The same over a whole feed.
[[nodiscard]] std::vector<WidgetUpdateDecision> plan(const std::vector<InstalledWidgetSummary>& installed,
                                                     const WidgetUpdateFeed& feed,
                                                     std::string_view appVersion, const PinnedKey& pinnedKey);

} // namespace lyrewave::WidgetUpdatePlanner
