#pragma once

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// How an install run reaches the installed-widget library. The live value holds no state.
struct WidgetInstallGateway {
    /// The bundle's manifest once package validation passed with the app's version. A refusal becomes
    /// `unsupportedVersion` (with the widget's minimum) or `invalidManifest`; any other error comes through
    /// as it is.
    std::function<Task<WidgetManifest>(Path bundle)> validate;
    /// The manifest of the valid widget installed under the identifier; none for a missing or broken one.
    /// Never throws.
    std::function<Task<std::optional<WidgetManifest>>(std::string id)> installedManifest;
    /// Installs the bundle through the widget manager on the main thread, replacing a widget of the same
    /// identifier. Any failure is logged with its reason and thrown as `installFailed`.
    std::function<Task<>(Path bundle)> install;

    [[nodiscard]] static WidgetInstallGateway live();
    /// Each operation reports itself as unimplemented; then `validate` fails with `invalidManifest`,
    /// `installedManifest` gives none and `install` fails with `installFailed`.
    [[nodiscard]] static WidgetInstallGateway placeholder();
};

/// The registry's `widgetInstallGateway`.
struct WidgetInstallGatewayKey {
    using Value = WidgetInstallGateway;
    static constexpr std::string_view name = "widgetInstallGateway";
    static Value liveValue() { return WidgetInstallGateway::live(); }
    static Value placeholderValue() { return WidgetInstallGateway::placeholder(); }
};

} // namespace lyrewave
