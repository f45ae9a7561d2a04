#pragma once

#include <string_view>

/// What the desktop offers every program: its handlers for URLs and its sounds.
namespace lyrewave::Workspace {

/// Opens the URL with the desktop's handler for its scheme, without waiting. Reports nothing.
void open(std::string_view url);

/// Plays the sound of the desktop's sound theme that stands for the named system sound, without
/// waiting; silent when the theme has none or nothing can play it. "Glass" is the theme's "complete".
void playSound(std::string_view name);

} // namespace lyrewave::Workspace
