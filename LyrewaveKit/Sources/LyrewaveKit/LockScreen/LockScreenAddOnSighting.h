#pragma once

#include "Platform/Base/Date.h"

#include <optional>
#include <string>

namespace lyrewave {

/// The last hello that the main app saw from the add-on.
struct LockScreenAddOnSighting {
    std::string addOnVersion;
    std::string macOSVersion;
    bool supportsThisMacOS = false;
    /// When the main app saw the hello.
    Date date;
    std::optional<std::string> installID;

    static void codingFields(auto& field, auto& self) {
        field("addOnVersion", self.addOnVersion);
        field("macOSVersion", self.macOSVersion);
        field("supportsThisMacOS", self.supportsThisMacOS);
        field("date", self.date);
        // A stored identifier of another kind is no reason to forget the whole sighting.
        field.lenient("installID", self.installID);
    }

    bool operator==(const LockScreenAddOnSighting&) const = default;
};

} // namespace lyrewave
