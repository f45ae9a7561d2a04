#pragma once

#include "Platform/Files/FileError.h"

#include <functional>
#include <string>
#include <vector>

namespace lyrewave {

/// The registration of a program's own login item. Other raw values may come from elsewhere; the
/// add-on knows only these.
enum class LoginItemStatus : int {
    notRegistered = 0,
    enabled = 1,
    /// The item exists but the user switched it off: only the user can switch it on.
    requiresApproval = 2,
    /// The item exists but what it would start is not there.
    notFound = 3,
};

/// Its name, or its raw value when it has none.
[[nodiscard]] std::string describe(LoginItemStatus status);

/// The system's operations on the running program's own login item.
struct LoginItemClient {
    std::function<LoginItemStatus()> status;
    /// Throws the system's error.
    std::function<void()> register_;
    /// Throws the system's error.
    std::function<void()> unregister;

    /// The desktop's autostart entry `$XDG_CONFIG_HOME/autostart/<identifier>.desktop`, which starts
    /// `executable` at login. The folder is looked up at each call.
    ///
    /// The entry is enabled when it starts this very executable; switched off by the user (hidden, or
    /// autostart disabled) it requires approval; one that starts a program which is gone is not found, and
    /// one that starts another program is not registered. Registering writes the entry afresh, in one
    /// step, and refuses an `executable` that is not an absolute path; unregistering deletes it in any
    /// state. `madeFolders` hears of the folders that registering made for the entry.
    [[nodiscard]] static LoginItemClient
    autostart(std::string identifier, std::string name, Path executable,
              std::function<void(const std::vector<Path>&)> madeFolders = {});

    /// The autostart entry of the add-on for the running executable. The folders that it makes are noted
    /// in the add-on's preferences, for its removal.
    [[nodiscard]] static LoginItemClient live();
};

} // namespace lyrewave
