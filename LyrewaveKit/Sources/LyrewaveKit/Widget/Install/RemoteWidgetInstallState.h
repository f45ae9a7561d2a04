#pragma once

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallPreview.h"

#include <string>
#include <variant>

namespace lyrewave {

namespace RemoteWidgetInstallCase {
/// Nothing in progress.
struct Idle {
    bool operator==(const Idle&) const = default;
};
/// Downloading, verifying, extracting or validating.
struct Downloading {
    bool operator==(const Downloading&) const = default;
};
/// The library is installing the bundle.
struct Installing {
    bool operator==(const Installing&) const = default;
};
/// A validated package waits for the user's confirmation.
struct Review {
    WidgetInstallPreview preview;
    bool operator==(const Review&) const = default;
};
/// The last run installed this package.
struct Installed {
    WidgetInstallPreview preview;
    bool operator==(const Installed&) const = default;
};
/// The last run ended with this error.
struct Failed {
    WidgetInstallError error;
    bool operator==(const Failed&) const = default;
};
} // namespace RemoteWidgetInstallCase

/// Where an install run stands.
struct RemoteWidgetInstallState
    : std::variant<RemoteWidgetInstallCase::Idle, RemoteWidgetInstallCase::Downloading,
                   RemoteWidgetInstallCase::Installing, RemoteWidgetInstallCase::Review,
                   RemoteWidgetInstallCase::Installed, RemoteWidgetInstallCase::Failed> {
    using variant::variant;

    [[nodiscard]] static RemoteWidgetInstallState idle() { return RemoteWidgetInstallCase::Idle{}; }
    [[nodiscard]] static RemoteWidgetInstallState downloading() {
        return RemoteWidgetInstallCase::Downloading{};
    }
    [[nodiscard]] static RemoteWidgetInstallState installing() {
        return RemoteWidgetInstallCase::Installing{};
    }
    [[nodiscard]] static RemoteWidgetInstallState review(WidgetInstallPreview preview) {
        return RemoteWidgetInstallCase::Review{std::move(preview)};
    }
    [[nodiscard]] static RemoteWidgetInstallState installed(WidgetInstallPreview preview) {
        return RemoteWidgetInstallCase::Installed{std::move(preview)};
    }
    [[nodiscard]] static RemoteWidgetInstallState failed(WidgetInstallError error) {
        return RemoteWidgetInstallCase::Failed{std::move(error)};
    }

    /// `downloading`, `installing` or `review`: a run holds the installer.
    [[nodiscard]] bool isInFlight() const {
        return std::holds_alternative<RemoteWidgetInstallCase::Downloading>(*this) ||
               std::holds_alternative<RemoteWidgetInstallCase::Installing>(*this) ||
               std::holds_alternative<RemoteWidgetInstallCase::Review>(*this);
    }
    /// The preview of `review` or `installed`, else nothing.
    [[nodiscard]] const WidgetInstallPreview* preview() const;
    /// The error of `failed`, else nothing.
    [[nodiscard]] const WidgetInstallError* error() const {
        const auto* failed = std::get_if<RemoteWidgetInstallCase::Failed>(this);
        return failed ? &failed->error : nullptr;
    }

    bool operator==(const RemoteWidgetInstallState&) const = default;
};

/// The case name, with the error of `failed` and the identifier of a preview: "failed(notFound)",
/// "review(com.example.clock)".
[[nodiscard]] std::string describe(const RemoteWidgetInstallState& state);

} // namespace lyrewave
