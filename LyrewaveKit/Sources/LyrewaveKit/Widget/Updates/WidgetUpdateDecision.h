#pragma once

#include "LyrewaveKit/Widget/Package/WidgetPermission.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

/// An update offered for one installed widget.
struct WidgetUpdateInfo {
    std::string id;
    /// The feed entry's, for the download address.
    std::string slug;
    /// The installed version and the offered one, as texts from the widget and the feed.
    std::string fromVersion;
    std::string toVersion;
    /// Of the offered release, not held by the installed one, in the feed entry's order.
    std::vector<WidgetPermission> addedPermissions;
    std::optional<std::string> releaseNotes;

    bool operator==(const WidgetUpdateInfo&) const = default;
};

namespace WidgetUpdateStatusCase {

/// A newer release can be installed.
struct UpdateAvailable {
    WidgetUpdateInfo info;
    bool operator==(const UpdateAvailable&) const = default;
};
/// A newer release exists, but the app is older than its minimum, kept as the feed states it.
struct Blocked {
    std::string needsAppVersion;
    bool operator==(const Blocked&) const = default;
};
/// A newer release can be installed, but under another author key than the one pinned.
struct KeyRotation {
    WidgetUpdateInfo info;
    bool operator==(const KeyRotation&) const = default;
};
/// The feed's release is not newer, or a version is no version.
struct UpToDate {
    bool operator==(const UpToDate&) const = default;
};
/// The feed has no release of the widget that this build can use.
struct NotListed {
    bool operator==(const NotListed&) const = default;
};

} // namespace WidgetUpdateStatusCase

/// What the update feed means for one installed widget.
struct WidgetUpdateStatus
    : std::variant<WidgetUpdateStatusCase::UpdateAvailable, WidgetUpdateStatusCase::Blocked,
                   WidgetUpdateStatusCase::KeyRotation, WidgetUpdateStatusCase::UpToDate,
                   WidgetUpdateStatusCase::NotListed> {
    using variant::variant;

    enum class Kind { updateAvailable, blocked, keyRotation, upToDate, notListed };

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(index()); }
    /// The offered update of `updateAvailable` and `keyRotation`, else nothing.
    [[nodiscard]] const WidgetUpdateInfo* info() const {
        if (const auto* available = std::get_if<WidgetUpdateStatusCase::UpdateAvailable>(this))
            return &available->info;
        if (const auto* rotation = std::get_if<WidgetUpdateStatusCase::KeyRotation>(this))
            return &rotation->info;
        return nullptr;
    }
};

/// The planner's verdict on one installed widget.
struct WidgetUpdateDecision {
    std::string id;
    WidgetUpdateStatus status;

    bool operator==(const WidgetUpdateDecision&) const = default;
};

} // namespace lyrewave
