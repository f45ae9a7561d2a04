#pragma once

#include <string>

namespace lyrewave {

/// What the main app allows the add-on to do. Every key may be missing, so that an empty object reads as
/// `locked`.
struct LockScreenAddOnConfiguration {
    bool isEnabled = false;
    bool removalRequested = false;
    /// Dotted numbers.
    std::string minimumAddOnVersion = "0";

    /// Stands wherever the main app has not answered: it shows nothing and removes nothing.
    static const LockScreenAddOnConfiguration locked;

    [[nodiscard]] bool showsPlayer() const { return isEnabled && !removalRequested; }

    static void codingFields(auto& field, auto& self) {
        field.orDefault("isEnabled", self.isEnabled);
        field.orDefault("removalRequested", self.removalRequested);
        field.orDefault("minimumAddOnVersion", self.minimumAddOnVersion);
    }

    bool operator==(const LockScreenAddOnConfiguration&) const = default;
};

inline const LockScreenAddOnConfiguration LockScreenAddOnConfiguration::locked{};

} // namespace lyrewave
