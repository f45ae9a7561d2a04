#pragma once

#include "Platform/Launch/DesktopEntry.h"

#include <string_view>

/// What the desktop offers every program: its handlers for URLs, its applications and its sounds.
namespace lyrewave::Workspace {

/// Hands the URL to the desktop's handler for its scheme, without a shell and without waiting for it: the
/// default application that `mimeapps.list` names for "x-scheme-handler/<scheme>", else `xdg-open`, which
/// defers to the desktop's own opener or the portal in a sandbox. True once that launcher has started;
/// false, with a log line, when there is none or it cannot start, and for text that is no URL (no scheme,
/// or a control character), which is never passed on.
bool open(std::string_view url);

/// Starts the application of a desktop entry, detached, as its command says, without a shell. True once
/// its program has started; false, with a log line, when it cannot be.
bool openApplication(const DesktopEntry& application);

/// Plays the sound of the desktop's sound theme that stands for the named system sound, without
/// waiting; silent when the theme has none or nothing can play it. "Glass" is the theme's "complete".
void playSound(std::string_view name);

} // namespace lyrewave::Workspace
