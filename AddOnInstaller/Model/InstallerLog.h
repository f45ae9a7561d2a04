#pragma once

#include "Platform/Log/Logger.h"

namespace lyrewave {

/// The installer's one log: lower case, no area prefix.
inline constexpr Logger installerLog{"pl.brindlemoss.Lyrewave.LockScreenInstaller", "installer"};

} // namespace lyrewave
