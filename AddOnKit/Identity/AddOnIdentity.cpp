/*
 * Gathers what the add-on tells the main app about itself, once at construction, and turns it into
 * a message on request. The constructor settles every field, and writes to the defaults when no
 * install ID is stored yet. `hello` copies those fields but takes the once-flag, so it changes
 * shared state although it is const.
 */
#include "AddOnKit/Identity/AddOnIdentity.h"

#include "AddOnKit/Identity/SupportedMacOS.h"
#include "AddOnShared/AddOnSignals.h"
#include "Platform/Base/UUID.h"

#include <algorithm>

namespace lyrewave {

namespace {

constexpr std::string_view installIDKey = "installID";

std::string storedInstallID(Defaults& defaults) {
    if (auto stored = defaults.string(installIDKey); stored && !stored->empty())
        return *std::move(stored);
    std::string made = UUID::random().text();
    // Stored before it is returned, so that the next launch finds this ID instead of making
    // another.
    defaults.set(installIDKey, made);
    return made;
}

} // namespace

// Only the major number decides support: 26.1.0 gives the text "26.1.0" and counts as supported
// through its 26.
AddOnIdentity::AddOnIdentity(Defaults defaults, const Bundle& bundle, SystemVersion operatingSystemVersion,
                             const std::vector<std::string>& arguments)
    : installID(storedInstallID(defaults)),
      addOnVersion(bundle.shortVersion().value_or("0")),
      macOSVersion(std::to_string(operatingSystemVersion.major) + '.' +
                   std::to_string(operatingSystemVersion.minor) + '.' +
                   std::to_string(operatingSystemVersion.patch)),
      supportsThisMacOS(SupportedMacOS::supports(operatingSystemVersion.major)),
      supersedeOnce(std::make_shared<SupersedeOnce>(
          std::ranges::find(arguments, AddOnSignals::installedArgument) != arguments.end())) {}

LockScreenAddOnHello AddOnIdentity::hello() const {
    return {.protocolVersion = 1,
            .addOnVersion = addOnVersion,
            .macOSVersion = macOSVersion,
            .supportsThisMacOS = supportsThisMacOS,
            .installID = installID,
            .supersedesRemoval = supersedeOnce->consume()};
}

// Compares `loaded`, not the pointer or the pending flag, so an identity still equals its like
// after one of them has said hello.
bool AddOnIdentity::operator==(const AddOnIdentity& other) const {
    return installID == other.installID && addOnVersion == other.addOnVersion &&
           macOSVersion == other.macOSVersion && supportsThisMacOS == other.supportsThisMacOS &&
           supersedeOnce->loaded == other.supersedeOnce->loaded;
}

} // namespace lyrewave
