#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// Why a remote or silent install failed, from the download to the installed widget. It carries no text of
/// its own: people read the wording under its localisation key, logs print its case name.
class WidgetInstallError : public std::exception {
public:
    enum class Kind {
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

    /// `needsAppVersion` counts only for `unsupportedVersion`.
    explicit WidgetInstallError(Kind kind, std::optional<std::string> needsAppVersion = std::nullopt);

    [[nodiscard]] static WidgetInstallError unsupportedVersion(std::optional<std::string> needsAppVersion) {
        return WidgetInstallError(Kind::unsupportedVersion, std::move(needsAppVersion));
    }

    [[nodiscard]] Kind kind() const { return kind_; }
    /// The minimum app version that an `unsupportedVersion` widget asks for, when it names one.
    [[nodiscard]] const std::optional<std::string>& needsAppVersion() const { return needsAppVersion_; }

    /// True for `network`, `notFound` and `installFailed`: a retry may succeed.
    [[nodiscard]] bool isRetryable() const;
    /// "widget.install.error." followed by the case name.
    [[nodiscard]] std::string localizationKey() const;
    /// The case name, for `unsupportedVersion` followed by its version in parentheses when it has one.
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const WidgetInstallError& other) const {
        return kind_ == other.kind_ && needsAppVersion_ == other.needsAppVersion_;
    }

private:
    Kind kind_;
    std::optional<std::string> needsAppVersion_;
    std::string description_;
};

[[nodiscard]] std::string_view caseName(WidgetInstallError::Kind kind);

} // namespace lyrewave
