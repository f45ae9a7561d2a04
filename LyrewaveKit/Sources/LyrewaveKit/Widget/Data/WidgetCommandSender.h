#pragma once

#include "LyrewaveKit/Player/Model/LyrewaveAction.h"

/// Sends a player command chosen on a widget to the main app: one way, over a fresh connection with a fresh
/// read of the connection secret, waiting at most 1 s to hand it over. A command that cannot go is logged
/// and lost; the caller is not told.
namespace lyrewave::WidgetCommandSender {

void send(LyrewaveAction action);

} // namespace lyrewave::WidgetCommandSender
