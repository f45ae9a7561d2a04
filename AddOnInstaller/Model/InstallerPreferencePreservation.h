#pragma once

#include "Platform/Coding/PropertyList.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

/// Keeps the add-on's unfinished self-removal from undoing a fresh install: the two flags are saved and
/// cleared right before the new copy starts, and put back only if it does not.
namespace lyrewave::InstallerPreferencePreservation {

inline constexpr std::array<std::string_view, 2> keys = {"removalPending", "removalBundleIdentity"};

/// Gives the value stored under the key of the domain, or nothing.
using Read = std::function<std::optional<PropertyList>(std::string_view domain, std::string_view key)>;
/// Stores the value, or removes the key for nothing, and makes the change visible to other processes.
using Write =
    std::function<void(std::string_view domain, std::string_view key, const std::optional<PropertyList>&)>;

/// Saves both keys of the add-on's domain, clears them, and returns what writes the saved values back,
/// unchanged, and removes again a key that was absent.
[[nodiscard]] std::function<void()> prepare(const Read& read, Write write);

} // namespace lyrewave::InstallerPreferencePreservation
