#pragma once

namespace lyrewave::DisplayConnection {

/// Whether a window system can be reached, asked before any GUI object exists: Qt aborts the process when
/// it cannot connect to one. A platform that `QT_QPA_PLATFORM` lists counts when its own window system
/// answers: X11 (also when none is chosen) or Wayland; another, such as "offscreen", needs none.
[[nodiscard]] bool isAvailable();

} // namespace lyrewave::DisplayConnection
