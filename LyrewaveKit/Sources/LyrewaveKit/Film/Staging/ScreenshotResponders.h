#pragma once

#include "LyrewaveKit/KitMessages/MessagePortLocalResponder.h"

/// The message-port client's local responders for screenshot runs, in which no main app answers.
namespace lyrewave::ScreenshotResponders {

/// Seeded listening history; Last.fm as if signed out and unreachable.
[[nodiscard]] MessagePortLocalResponder screenshotStats();
/// History refused; Last.fm as in `screenshotStats`.
[[nodiscard]] MessagePortLocalResponder screenshotRefuseAll();

} // namespace lyrewave::ScreenshotResponders
