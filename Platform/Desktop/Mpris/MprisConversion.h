#pragma once

// Internal to this folder: values between the bus's types and ours.

#include "Platform/Desktop/Mpris/MprisValue.h"

#include <QDBusMessage>
#include <QVariant>

namespace lyrewave::MprisConversion {

/// Any value that Qt decoded from a message; what has no counterpart reads as empty.
[[nodiscard]] MprisValue fromBus(const QVariant& value);
/// A value for a message's arguments (not wrapped in a variant).
[[nodiscard]] QVariant toBus(const MprisValue& value);

/// Throws `MprisError` when the reply is an error.
void check(const QDBusMessage& reply);

} // namespace lyrewave::MprisConversion
