/*
 * Brings the login item into place at launch by asking the client for its status and registering
 * only where that status allows it. Every `std::exception` from the client ends in the log.
 */
#include "AddOnKit/LoginItem/LoginItem.h"

namespace lyrewave {

void LoginItem::ensureRegistered(const LoginItemClient& client, const Logger& log) {
    try {
        switch (const LoginItemStatus status = client.status()) {
        case LoginItemStatus::enabled:
            return;
        case LoginItemStatus::notRegistered:
        case LoginItemStatus::notFound:
            try {
                client.register_();
            } catch (const std::exception& error) {
                log.error("login item: register() failed: %{public}s", error);
                return;
            }
            // The status is read again, so the log tells what the registration led to.
            log.info("login item: registered (now %{public}s)", describe(client.status()));
            return;
        // `LoginItemClient::autostart` reports this for an entry that is switched off; registering
        // would switch it on again against the user's choice.
        case LoginItemStatus::requiresApproval:
            log.notice("login item: awaiting approval in Login Items; leaving it alone");
            return;
        default:
            log.notice("login item: unknown status %{public}s; leaving it alone", describe(status));
        }
    } catch (const std::exception& error) {
        // Reading the status failed: nothing is known, so nothing is changed.
        log.error("login item: status() failed: %{public}s", error);
    }
}

} // namespace lyrewave
