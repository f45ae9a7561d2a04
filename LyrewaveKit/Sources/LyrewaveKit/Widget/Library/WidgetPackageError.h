#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace lyrewave {

/// Why a package operation refused. Its description is its message; file-system errors of the store are
/// thrown as they are, never wrapped in this.
class WidgetPackageError : public std::exception {
public:
    enum class Kind {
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

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::optional<std::string>& payload() const { return payload_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const WidgetPackageError& other) const {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    Kind kind_;
    std::optional<std::string> payload_;
    std::string description_;
};

} // namespace lyrewave
