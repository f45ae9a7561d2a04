#pragma once

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetWindowLevel.h"
#include "LyrewaveKit/Widget/Placement/WidgetDisplaySetupPlacement.h"
#include "Platform/Defaults/Setting.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The records that the shared suite keeps for each widget, each declared once, for the family's widget
/// helper, which lives elsewhere: the suite's own, which one reset forgets together, over the placement
/// code's types. Every one is JSON with the default coding: a table keyed by widget identifier, or a list
/// of widget identifiers.
namespace lyrewave::WidgetRecords {

/// A table of `Entry` per widget identifier.
template <class Entry>
using ByWidget = std::map<std::string, Entry>;
/// Widget identifiers.
using Widgets = std::vector<std::string>;

struct CodablePoint {
    double x = 0;
    double y = 0;

    static void codingFields(auto& field, auto& self) {
        field("x", self.x);
        field("y", self.y);
    }

    bool operator==(const CodablePoint&) const = default;
};

struct CodableSizeWithVersion {
    double width = 0;
    double height = 0;
    std::string manifestVersion;

    static void codingFields(auto& field, auto& self) {
        field("width", self.width);
        field("height", self.height);
        field("manifestVersion", self.manifestVersion);
    }

    bool operator==(const CodableSizeWithVersion&) const = default;
};

/// Per widget, a point per display identifier.
inline const Setting<Stored::JsonOf<ByWidget<std::map<std::string, CodablePoint>>>> positions{
    .key = SharedDefaultsKey::widgetPositions};
inline const Setting<Stored::JsonOf<ByWidget<WidgetPlacementTable>>> setupPlacements{
    .key = SharedDefaultsKey::widgetSetupPlacements};
inline const Setting<Stored::JsonOf<ByWidget<CodableSizeWithVersion>>> sizes{
    .key = SharedDefaultsKey::widgetSizes};
/// Raw values of `WidgetWindowLevel`, kept as numbers so that one unknown level spoils only its entry.
inline const Setting<Stored::JsonOf<ByWidget<std::int64_t>>> windowLevels{
    .key = SharedDefaultsKey::widgetWindowLevels,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetWindowLevelChanged}};
/// The level of a widget without an entry, or with a number of no level.
inline constexpr WidgetWindowLevel absentWindowLevel = WidgetWindowLevel::desktop;
/// Raw texts of `WidgetVisibilityPreference`; an entry of another text counts as none.
inline const Setting<Stored::JsonOf<ByWidget<std::string>>> visibilityOverrides{
    .key = SharedDefaultsKey::widgetVisibilityOverrides,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetVisibilityChanged},
    .synchronizes = true};

// The card options: sets of widgets, written in ascending order.

inline const Setting<Stored::JsonOf<Widgets>> motionArtworkTurnedOff{
    .key = SharedDefaultsKey::widgetMotionArtworkTurnedOff,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetMotionArtworkChanged},
    .synchronizes = true};
inline const Setting<Stored::JsonOf<Widgets>> cardShadowOn{
    .key = SharedDefaultsKey::widgetCardShadowOn,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetCardShadowChanged},
    .synchronizes = true};
inline const Setting<Stored::JsonOf<Widgets>> reducedCornersOn{
    .key = SharedDefaultsKey::widgetReducedCornersOn,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetReducedCornersChanged},
    .synchronizes = true};

} // namespace lyrewave::WidgetRecords
