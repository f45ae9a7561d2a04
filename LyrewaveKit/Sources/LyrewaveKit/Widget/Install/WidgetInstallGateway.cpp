/*
 * Supplies the two gateway values: the live one forwards to the shared package handler and widget
 * manager and translates their refusals into install errors, while the placeholder reports each
 * call and gives a fixed answer. The live functions are coroutines that take their path or
 * identifier by value, so the argument stays alive across a suspension.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallGateway.h"

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "Platform/Log/Logger.h"

namespace lyrewave {

namespace {

using Kind = WidgetInstallError::Kind;

constexpr Logger logger("Lyrewave", "WidgetInstall");

WidgetInstallError installError(const WidgetPackageError& error) {
    // Only a package that needs a newer app hands on its payload; other package refusals collapse
    // into `invalidManifest`.
    if (error.kind() == WidgetPackageError::Kind::requiresNewerApp)
        return WidgetInstallError::unsupportedVersion(error.payload());
    return WidgetInstallError(Kind::invalidManifest);
}

Task<WidgetManifest> validateBundle(Path bundle) {
    const auto appVersion = WidgetAppCompatibility::appVersion();
    // Holds the translated error until the handler below has ended, so it is thrown outside the
    // handling of the package error.
    std::optional<WidgetInstallError> refusal;
    try {
        co_return co_await WidgetPackageHandler::shared().validate(std::move(bundle), appVersion);
    } catch (const WidgetPackageError& error) {
        refusal = installError(error);
    }
    throw WidgetInstallError(*refusal);
}

Task<std::optional<WidgetManifest>> loadInstalledManifest(std::string id) {
    auto widget = co_await WidgetPackageHandler::shared().loadWidget(std::move(id));
    if (!widget)
        co_return std::nullopt;
    co_return std::move(widget->manifest);
}

Task<> installBundle(Path bundle) {
    bool failed = false;
    try {
        // The lambda owns a copy of the path, which leaves `bundle` intact for the log line.
        co_await runOn(mainExecutor(), [bundle]() { return WidgetManager::shared().install(bundle); });
    } catch (const std::exception& error) {
        logger.error("install of %{public}s failed: %{public}s", bundle.native(), error);
        // The flag carries the failure out of the handler; the reason itself survives only in the
        // log.
        failed = true;
    }
    if (failed)
        throw WidgetInstallError(Kind::installFailed);
}

Task<std::optional<WidgetManifest>> nothingInstalled() {
    co_return std::nullopt;
}

} // namespace

WidgetInstallGateway WidgetInstallGateway::live() {
    return {.validate = validateBundle, .installedManifest = loadInstalledManifest, .install = installBundle};
}

WidgetInstallGateway WidgetInstallGateway::placeholder() {
    return {
        .validate =
            [](const Path&) {
                // This lambda is no coroutine, so the report comes at the call, even if the
                // returned task is never awaited.
                reportUnimplemented("WidgetInstallGateway.validate");
                return failedTask<WidgetManifest>(WidgetInstallError(Kind::invalidManifest));
            },
        .installedManifest =
            [](const std::string&) {
                reportUnimplemented("WidgetInstallGateway.installedManifest");
                return nothingInstalled();
            },
        .install =
            [](const Path&) {
                reportUnimplemented("WidgetInstallGateway.install");
                return failedTask<void>(WidgetInstallError(Kind::installFailed));
            },
    };
}

} // namespace lyrewave
