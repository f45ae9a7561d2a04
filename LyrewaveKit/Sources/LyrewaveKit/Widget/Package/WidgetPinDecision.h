#pragma once

#include <optional>
#include <string>
#include <variant>

namespace lyrewave {

/// What a package's author key means against the pinned one. Keys compare as exact text.
struct WidgetPinDecision {
    /// No key pinned yet: accept it and pin it.
    struct PinAndProceed {
        std::string presentedKey;
        bool operator==(const PinAndProceed&) const = default;
    };
    /// Another key than the pinned one: a rotation that needs the user's consent.
    struct RotationNeeded {
        std::string pinnedKey;
        std::string presentedKey;
        bool operator==(const RotationNeeded&) const = default;
    };
    /// The pinned key.
    struct Proceed {
        bool operator==(const Proceed&) const = default;
    };
    /// No key.
    struct ProceedUnsigned {
        bool operator==(const ProceedUnsigned&) const = default;
    };

    std::variant<PinAndProceed, RotationNeeded, Proceed, ProceedUnsigned> decision;

    [[nodiscard]] static WidgetPinDecision decide(const std::optional<std::string>& presentedKey,
                                                  const std::optional<std::string>& pinnedKey);

    bool operator==(const WidgetPinDecision&) const = default;
};

} // namespace lyrewave
