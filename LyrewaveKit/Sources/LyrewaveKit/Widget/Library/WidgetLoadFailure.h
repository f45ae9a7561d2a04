#pragma once

#include <exception>
#include <optional>
#include <string>

namespace lyrewave {

/// In a word, why a widget folder is broken.
struct WidgetLoadFailure {
    enum class Kind { requiresNewerApp, damaged, invalidSize, invalidSettings, untrusted, downgradeBlocked };

    Kind kind = Kind::damaged;
    /// For `requiresNewerApp`, when known.
    std::optional<std::string> minimumVersion;

    /// The class of a validation error; any error but a `WidgetPackageError` is `damaged`.
    [[nodiscard]] static WidgetLoadFailure of(const std::exception_ptr& error);

    bool operator==(const WidgetLoadFailure&) const = default;
};

} // namespace lyrewave
