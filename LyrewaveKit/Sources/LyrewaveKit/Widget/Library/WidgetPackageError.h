#pragma once

#include "Platform/Base/DescribedError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

enum class WidgetPackageErrorKind {
    invalidManifest,
    unsupportedManifestVersion,
    invalidIdentifier,
    invalidEntryPath,
    missingEntry,
    notInstalled,
    installationFailed,
    untrustedSignature,
    downgradeBlocked,
    invalidSize,
    invalidSettingDefinition,
    requiresNewerApp,
    notABundle,
    missingManifest,
    declaresKeyWithoutSignature,
};

/// Why a package operation refused. Its description is its message; file-system errors of the store are
/// thrown as they are, never wrapped in this.
class WidgetPackageError : public DescribedError<WidgetPackageErrorKind, std::optional<std::string>> {
public:
    using Kind = WidgetPackageErrorKind;

    /// An underlying error's description for `invalidManifest`, `installationFailed`; the reason for
    /// `untrustedSignature`; the text of the others that carry one.
    WidgetPackageError(Kind kind, std::optional<std::string> payload = std::nullopt);

    [[nodiscard]] static WidgetPackageError unsupportedManifestVersion(std::int64_t version) {
        return {Kind::unsupportedManifestVersion, std::to_string(version)};
    }
    /// With no minimum: a manifest value that this build does not know.
    [[nodiscard]] static WidgetPackageError requiresNewerApp(std::optional<std::string> minimumVersion) {
        return {Kind::requiresNewerApp, std::move(minimumVersion)};
    }

    [[nodiscard]] const std::optional<std::string>& payload() const { return detail(); }
};

} // namespace lyrewave
