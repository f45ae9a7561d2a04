#pragma once

#include "LyrewaveKit/Widget/Install/WidgetInstallPreview.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateDecision.h"

#include <optional>

namespace lyrewave {

/// How much the user is asked before an update is installed.
enum class WidgetUpdateConsent {
    /// Installed without asking.
    silent,
    /// Shown to the user, who decides.
    requiresConsent,
};

/// An update goes through unasked only when it adds no permission and keeps the author key. Pure.
namespace WidgetUpdateConsentPolicy {

/// Nothing when there is nothing to install: blocked, up to date, not listed.
[[nodiscard]] std::optional<WidgetUpdateConsent> consent(const WidgetUpdateStatus& status);

/// Whether an installer may confirm the reviewed package by itself: only an update, adding no permission,
/// under the pinned key.
[[nodiscard]] bool mayAutoConfirm(const WidgetInstallPreview& preview);

} // namespace WidgetUpdateConsentPolicy

} // namespace lyrewave
