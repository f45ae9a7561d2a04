#pragma once

#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Defaults/Defaults.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace lyrewave {

/// The flag of a fresh install: the first hello of a process started by the installer, and only that
/// one, says that this installation supersedes a removal which the main app may have asked for.
class SupersedeOnce {
public:
    explicit SupersedeOnce(bool loaded) : loaded(loaded), pending_(loaded) {}

    /// The flag's value, which is false from then on. Safe on any thread: two callers never both get true.
    [[nodiscard]] bool consume() { return pending_.exchange(false); }

    /// Whether the process was started with "--installed".
    const bool loaded;

private:
    std::atomic<bool> pending_;
};

/// What the add-on says about itself in every hello to the main app.
struct AddOnIdentity {
    /// Reads, and makes and stores when missing or empty, "installID" in the add-on's own defaults, which
    /// keeps it across restarts and upgrades until the whole domain goes.
    AddOnIdentity(Defaults defaults, const Bundle& bundle, SystemVersion operatingSystemVersion,
                  const std::vector<std::string>& arguments);

    /// A hello of protocol version 1. It consumes the once-flag, which copies of this identity share.
    [[nodiscard]] LockScreenAddOnHello hello() const;

    /// Whether the once-flag was consumed does not count.
    bool operator==(const AddOnIdentity& other) const;

    std::string installID;
    /// The bundle's short version string, or "0".
    std::string addOnVersion;
    /// "major.minor.patch" of the running system.
    std::string macOSVersion;
    bool supportsThisMacOS = false;
    std::shared_ptr<SupersedeOnce> supersedeOnce;
};

} // namespace lyrewave
