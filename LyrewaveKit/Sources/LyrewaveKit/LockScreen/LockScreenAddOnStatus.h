#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

namespace lyrewave {

namespace LockScreenAddOnStatusCase {

/// The last hello came within the window.
struct Connected {
    std::string version;
    bool operator==(const Connected&) const = default;
};

struct NotConnected {
    std::string version;
    Date lastSeen;
    bool operator==(const NotConnected&) const = default;
};

/// The add-on seen last does not work on its macOS.
struct WaitingForAddOnUpdate {
    std::string macOSVersion;
    bool operator==(const WaitingForAddOnUpdate&) const = default;
};

struct NotInstalled {
    bool operator==(const NotInstalled&) const = default;
};

} // namespace LockScreenAddOnStatusCase

/// What the main app's last sighting says about the add-on.
struct LockScreenAddOnStatus
    : std::variant<LockScreenAddOnStatusCase::Connected, LockScreenAddOnStatusCase::NotConnected,
                   LockScreenAddOnStatusCase::WaitingForAddOnUpdate,
                   LockScreenAddOnStatusCase::NotInstalled> {
    using variant::variant;

    /// Seconds. The add-on says hello every 60 s.
    static constexpr double connectedWindow = 90;

    [[nodiscard]] static LockScreenAddOnStatus status(const std::optional<LockScreenAddOnSighting>& sighting,
                                                      Date now, double window = connectedWindow);

    /// Whether the main app shows controls for managing the add-on.
    [[nodiscard]] bool showsManagement() const {
        return !std::holds_alternative<LockScreenAddOnStatusCase::NotInstalled>(*this);
    }

    /// The version that the add-on must reach, when the one seen is older.
    [[nodiscard]] static std::optional<std::string>
    updateWarning(const std::optional<LockScreenAddOnSighting>& sighting,
                  std::string_view minimumAddOnVersion);

    /// The numbers between full stops; a piece that is no decimal integer, or too large for one, counts 0.
    [[nodiscard]] static std::vector<std::int64_t> versionComponents(std::string_view version);

    /// Whether `version` is at least `minimum`; missing components count 0.
    [[nodiscard]] static bool isVersion(std::string_view version, std::string_view minimum);
};

} // namespace lyrewave
