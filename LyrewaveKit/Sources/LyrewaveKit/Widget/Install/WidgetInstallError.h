#pragma once

#include "Platform/Base/DescribedError.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

enum class WidgetInstallErrorKind {
    unsupportedVersion,
    invalidLink,
    network,
    notFound,
    tooLarge,
    corruptArchive,
    unsafeArchive,
    unexpectedLayout,
    invalidManifest,
    installFailed,
    untrustedPackage,
};

/// Why a remote or silent install failed, from the download to the installed widget. It carries no text of
/// its own: people read the wording under its localisation key, logs print its case name.
class WidgetInstallError : public DescribedError<WidgetInstallErrorKind, std::optional<std::string>> {
public:
    using Kind = WidgetInstallErrorKind;

    /// `needsAppVersion` counts only for `unsupportedVersion`.
    explicit WidgetInstallError(Kind kind, std::optional<std::string> needsAppVersion = std::nullopt);

    [[nodiscard]] static WidgetInstallError unsupportedVersion(std::optional<std::string> needsAppVersion) {
        return WidgetInstallError(Kind::unsupportedVersion, std::move(needsAppVersion));
    }

    /// The minimum app version that an `unsupportedVersion` widget asks for, when it names one.
    [[nodiscard]] const std::optional<std::string>& needsAppVersion() const { return detail(); }

    /// True for `network`, `notFound` and `installFailed`: a retry may succeed.
    [[nodiscard]] bool isRetryable() const;
    /// "widget.install.error." followed by the case name.
    [[nodiscard]] std::string localizationKey() const;
    // Its `what()` is the case name, for `unsupportedVersion` followed by its version in parentheses when
    // it has one.
};

[[nodiscard]] std::string_view caseName(WidgetInstallError::Kind kind);

} // namespace lyrewave
