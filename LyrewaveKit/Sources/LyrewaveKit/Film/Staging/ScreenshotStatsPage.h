#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Calendar/Calendar.h"

#include <map>
#include <string>
#include <string_view>

/// The statistics screenshot: the "Activity" widget at a fixed evening, coloured and fed the same for
/// every user, with one day hovered and its callout open. Its scripts run in that widget's page; each
/// is an expression that the widget helper evaluates there and none keeps state on this side.
namespace lyrewave::ScreenshotStatsPage {

inline constexpr std::string_view widgetName = "Activity";

/// Widget name to setting name to value, laid over the user's own settings for the shot.
using SettingsOverrides = std::map<std::string, std::map<std::string, std::string>>;
[[nodiscard]] const SettingsOverrides& settingsOverrides();

/// The day cell that the shot hovers.
struct HoverTarget {
    std::string_view widget;
    std::string_view key;
};
inline constexpr HoverTarget hoverTarget{widgetName, "2026-09-11"};

/// 2026-09-26 at 20:30:00 in the calendar's time zone.
[[nodiscard]] Date pinnedDate(const Calendar& calendar);

/// Replaces the page's `Date` by one whose current time stands still at `date`: `Date()`, `new Date()`
/// and `Date.now()` give that moment, while dates from explicit arguments, `Date.UTC`, `Date.parse` and
/// `instanceof Date` behave as before. Meant to run before any script of the page.
[[nodiscard]] std::string pinnedDateScript(Date date);

/// True exactly when the card (id "widget") is in the phase "ready" with the kind "grid", "clock" or
/// "chart" and the status line (id "status") is missing or hidden.
[[nodiscard]] std::string_view readinessScript();

/// Raises "pointermove" through the page's `_emit` at the fractional centre of the first ".cell" whose
/// `data-key` is `key`, then gives `calloutCheckScript(key)`'s answer; false without such a cell or
/// without `window.Lyrewave`.
[[nodiscard]] std::string hoverScript(std::string_view key);

/// True exactly when the callout (id "callout") shows and the first ".cell.hovered" is the cell of
/// `key`.
[[nodiscard]] std::string calloutCheckScript(std::string_view key);

} // namespace lyrewave::ScreenshotStatsPage
