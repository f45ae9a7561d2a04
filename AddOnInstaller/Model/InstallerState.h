#pragma once

#include <string>
#include <variant>

namespace lyrewave {

/// The cases of `InstallerState`.
namespace InstallerStates {

/// Preparing; the first state.
struct Checking {
    bool operator==(const Checking&) const = default;
};
/// The main app is not installed.
struct NeedsLyrewave {
    bool operator==(const NeedsLyrewave&) const = default;
};
/// The main app is too old; carries the version found.
struct NeedsNewerLyrewave {
    std::string version;
    bool operator==(const NeedsNewerLyrewave&) const = default;
};
struct ReadyToInstall {
    bool operator==(const ReadyToInstall&) const = default;
};
struct Installing {
    bool operator==(const Installing&) const = default;
};
/// The add-on was installed and started.
struct Done {
    bool operator==(const Done&) const = default;
};
/// The last install failed; carries the message that the window shows.
struct Failed {
    std::string message;
    bool operator==(const Failed&) const = default;
};

} // namespace InstallerStates

/// What the installer window shows.
using InstallerState =
    std::variant<InstallerStates::Checking, InstallerStates::NeedsLyrewave,
                 InstallerStates::NeedsNewerLyrewave, InstallerStates::ReadyToInstall,
                 InstallerStates::Installing, InstallerStates::Done, InstallerStates::Failed>;

} // namespace lyrewave
