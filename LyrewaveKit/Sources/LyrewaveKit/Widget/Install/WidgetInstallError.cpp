/*
 * Turns a failure kind into its texts: the case name feeds both the message handed to the base
 * class and the localisation key. The constructor filters the version detail by kind before either
 * use, so the stored detail and the message agree.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"

namespace lyrewave {

std::string_view caseName(WidgetInstallError::Kind kind) {
    using enum WidgetInstallError::Kind;
    switch (kind) {
    case unsupportedVersion:
        return "unsupportedVersion";
    case invalidLink:
        return "invalidLink";
    case network:
        return "network";
    case notFound:
        return "notFound";
    case tooLarge:
        return "tooLarge";
    case corruptArchive:
        return "corruptArchive";
    case unsafeArchive:
        return "unsafeArchive";
    case unexpectedLayout:
        return "unexpectedLayout";
    case invalidManifest:
        return "invalidManifest";
    case installFailed:
        return "installFailed";
    case untrustedPackage:
        return "untrustedPackage";
    }
    // Reached only by a value outside the cases above; having no `default` lets a compiler warn
    // about a new kind without a name.
    return "installFailed";
}

namespace {

std::string describe(WidgetInstallError::Kind kind, const std::optional<std::string>& needsAppVersion) {
    std::string description(caseName(kind));
    if (needsAppVersion)
        description += "(" + *needsAppVersion + ")";
    return description;
}

// Built with "4.2", `unsupportedVersion` describes itself as "unsupportedVersion(4.2)", while
// `network` drops the version and stays "network".
std::optional<std::string> kept(WidgetInstallError::Kind kind, std::optional<std::string> needsAppVersion) {
    return kind == WidgetInstallError::Kind::unsupportedVersion ? std::move(needsAppVersion) : std::nullopt;
}

} // namespace

// Both calls copy the parameter; a move in one could empty it for the other.
WidgetInstallError::WidgetInstallError(Kind kind, std::optional<std::string> needsAppVersion)
    : DescribedError(kind, kept(kind, needsAppVersion), describe(kind, kept(kind, needsAppVersion))) {}

bool WidgetInstallError::isRetryable() const {
    return kind() == Kind::network || kind() == Kind::notFound || kind() == Kind::installFailed;
}

std::string WidgetInstallError::localizationKey() const {
    return "widget.install.error." + std::string(caseName(kind()));
}

} // namespace lyrewave
