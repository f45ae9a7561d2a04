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
    return "installFailed";
}

WidgetInstallError::WidgetInstallError(Kind kind, std::optional<std::string> needsAppVersion)
    : kind_(kind),
      needsAppVersion_(kind == Kind::unsupportedVersion ? std::move(needsAppVersion) : std::nullopt),
      description_(caseName(kind)) {
    if (needsAppVersion_)
        description_ += "(" + *needsAppVersion_ + ")";
}

bool WidgetInstallError::isRetryable() const {
    return kind_ == Kind::network || kind_ == Kind::notFound || kind_ == Kind::installFailed;
}

std::string WidgetInstallError::localizationKey() const {
    return "widget.install.error." + std::string(caseName(kind_));
}

} // namespace lyrewave
