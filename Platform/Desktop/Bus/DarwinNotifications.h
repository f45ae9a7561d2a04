#pragma once

#include "Platform/Base/Subscription.h"

#include <functional>
#include <string_view>

/// Notifications that carry nothing but their name, among all programs of the user's session: the signal
/// `Darwin(s name)` on the session bus. An observer's program is woken only for the names it observes.
namespace lyrewave::DarwinNotifications {

/// Tells every observer of the name, in this program too. Reports nothing: a name that nobody observes is
/// lost, and nothing is kept for later observers. Safe on any thread.
void post(std::string_view name);

/// Calls back on the main thread each time the name is posted, until the subscription ends: every post
/// that any program makes after this returns. Call it on the main thread, and end the subscription there.
Subscription observe(std::string_view name, std::function<void()> callback);

} // namespace lyrewave::DarwinNotifications
