#pragma once

#include "LyrewaveKit/MessagePort/MessageRegistry.h"

namespace lyrewave {

/// Every message that the kit's components carry: what the main app's server serves.
[[nodiscard]] MessageRegistry kitMessages();

} // namespace lyrewave
