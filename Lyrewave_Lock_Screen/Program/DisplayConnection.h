#pragma once

namespace lyrewave::DisplayConnection {

/// Whether a window system can be reached, asked before any GUI object exists: Qt aborts the process when
/// it cannot connect to one. A platform chosen through `QT_QPA_PLATFORM` other than X11 or Wayland, such as
/// "offscreen", needs no connection and counts as reachable.
[[nodiscard]] bool isAvailable();

} // namespace lyrewave::DisplayConnection
