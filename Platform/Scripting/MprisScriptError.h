#pragma once

#include "Platform/Desktop/Mpris/MprisError.h"
#include "Platform/Scripting/ScriptError.h"

namespace lyrewave {

/// A failed bus call as the error of the script that made it:
///
/// | Bus outcome | Number |
/// |---|---|
/// | `ServiceUnknown`, `NameHasNoOwner` (and no bus at all) | -600 |
/// | `AccessDenied` | -1743 |
/// | `NoReply`, `Timeout`, `TimedOut` | -1712 |
/// | `UnknownMethod`, `UnknownProperty`, `UnknownInterface`, `UnknownObject`, `InvalidArgs`, `NotSupported`,
/// and any other | -1708 |
[[nodiscard]] ScriptError scriptError(const MprisError& error);

} // namespace lyrewave
