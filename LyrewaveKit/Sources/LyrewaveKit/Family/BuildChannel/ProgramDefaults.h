#pragma once

#include "Platform/Defaults/Defaults.h"

namespace lyrewave {

/// The running program's own settings: the domain named by its bundle identifier, or by its executable's
/// name outside a bundle. Nothing when neither gives a usable name.
[[nodiscard]] std::optional<Defaults> programDefaults();

} // namespace lyrewave
