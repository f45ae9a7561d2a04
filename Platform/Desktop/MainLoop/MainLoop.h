#pragma once

#include "Platform/Base/Subscription.h"

namespace lyrewave {

/// Makes Qt's event loop run the main executor's jobs. Call it on the main thread once the application
/// object exists, and end the subscription before that object goes.
Subscription attachMainExecutorToQt();

} // namespace lyrewave
