#pragma once

#include "Platform/Base/Subscription.h"
#include "Platform/Desktop/Bus/NotificationInfo.h"

#include <functional>
#include <string_view>

/// Notifications with a name and a user info, among all programs of the user's session: the signal
/// `Distributed(s name, a{sv} userInfo)` on the session bus. An observer's program is woken only for the
/// names it observes.
namespace lyrewave::DistributedNotifications {

/// Tells every observer of the name, in this program too. Reports nothing. Safe on any thread.
void post(std::string_view name, const NotificationInfo& userInfo = {});

/// Calls back on the main thread each time the name is posted, until the subscription ends: every post
/// that any program makes after this returns. Call it on the main thread, and end the subscription there.
Subscription observe(std::string_view name, std::function<void(const NotificationInfo&)> callback);

} // namespace lyrewave::DistributedNotifications
