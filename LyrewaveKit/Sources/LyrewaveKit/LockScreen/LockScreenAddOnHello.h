#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

/// What the lock-screen add-on says about itself when it checks in with the main app.
struct LockScreenAddOnHello {
    /// The add-on sends 1; a hello without one is read as 1.
    std::int64_t protocolVersion = 1;
    /// Dotted numbers.
    std::string addOnVersion;
    /// Major, minor and patch joined by full stops.
    std::string macOSVersion;
    bool supportsThisMacOS = true;
    /// Made once per installation and kept; the add-on always sends one.
    std::optional<std::string> installID;
    /// Only in the first hello after the installer started the add-on: an earlier removal request does
    /// not apply to this installation.
    bool supersedesRemoval = false;

    static void codingFields(auto& field, auto& self) {
        field.orDefault("protocolVersion", self.protocolVersion);
        field("addOnVersion", self.addOnVersion);
        field("macOSVersion", self.macOSVersion);
        field.orDefault("supportsThisMacOS", self.supportsThisMacOS);
        field("installID", self.installID);
        field.orDefault("supersedesRemoval", self.supersedesRemoval);
    }

    bool operator==(const LockScreenAddOnHello&) const = default;
};

} // namespace lyrewave
