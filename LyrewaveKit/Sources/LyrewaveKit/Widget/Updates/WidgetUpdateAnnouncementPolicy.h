#pragma once

#include "LyrewaveKit/Widget/Updates/WidgetUpdateDecision.h"
#include "Platform/Base/Date.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

/// The updates to tell the user about now, and what to record as told.
struct WidgetUpdateAnnouncement {
    /// In the decisions' order; a widget with two fresh offers appears twice.
    std::vector<std::string> ids;
    /// Every pending offer, told before or not: widget to offered version, the later offer winning.
    std::map<std::string, std::string> versionsToRecord;

    bool operator==(const WidgetUpdateAnnouncement&) const = default;
};

/// When the user hears of widget updates: only of offers (updates and key rotations) not yet announced at
/// their version, and at most once per interval. Keeps no state: the host passes in and stores the record.
namespace WidgetUpdateAnnouncementPolicy {

/// Seven days.
inline constexpr double minimumInterval = 604'800;

/// Nothing without a fresh offer, however long ago the last announcement was; nothing either while less
/// than `interval` seconds have passed since the last one, a last one in the future included.
[[nodiscard]] std::optional<WidgetUpdateAnnouncement>
announcement(const std::vector<WidgetUpdateDecision>& decisions,
             const std::map<std::string, std::string>& announcedVersions, std::optional<Date> lastAnnouncedAt,
             Date now, double interval = minimumInterval);

/// The record without the widgets that have no offer any more.
[[nodiscard]] std::map<std::string, std::string>
prunedAnnouncedVersions(const std::map<std::string, std::string>& announcedVersions,
                        const std::vector<WidgetUpdateDecision>& decisions);

} // namespace WidgetUpdateAnnouncementPolicy

} // namespace lyrewave
