/*
 * Turns an update status, or the preview of a package about to be installed, into the choice
 * between going ahead unasked and asking the user; on both paths one added permission or a changed
 * author key is enough to ask.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateConsent.h"

namespace lyrewave::WidgetUpdateConsentPolicy {

std::optional<WidgetUpdateConsent> consent(const WidgetUpdateStatus& status) {
    switch (status.kind()) {
    case WidgetUpdateStatus::Kind::updateAvailable:
        // `info()` is non-null for this kind, so the dereference holds.
        return status.info()->addedPermissions.empty() ? WidgetUpdateConsent::silent
                                                       : WidgetUpdateConsent::requiresConsent;
    case WidgetUpdateStatus::Kind::keyRotation:
        return WidgetUpdateConsent::requiresConsent;
    case WidgetUpdateStatus::Kind::blocked:
    case WidgetUpdateStatus::Kind::upToDate:
    case WidgetUpdateStatus::Kind::notListed:
        break;
    }
    return std::nullopt;
}

bool mayAutoConfirm(const WidgetInstallPreview& preview) {
    return preview.isUpdate && preview.addedPermissions.empty() && !preview.isKeyRotation;
}

} // namespace lyrewave::WidgetUpdateConsentPolicy
