#pragma once

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetWindowLevel.h"
#include "Platform/Defaults/Setting.h"

/// The settings of the family's shared suite that no component of the kit owns, each declared once: the
/// main app's, the widget helper's (both programs live elsewhere) and the motion-artwork pause, which the
/// kit keeps for the family's programs. The keys of a component live beside it; the per-widget records in
/// `WidgetRecords`.
namespace lyrewave::SharedSettings {

namespace Key = SharedDefaultsKey;
namespace Posts = LyrewaveDarwinNotification;

// The widget helper's.

inline const Setting<Stored::RawValue<WidgetWindowLevel>> widgetWindowLevel{
    .key = Key::widgetWindowLevel,
    .absent = WidgetWindowLevel::normal,
    .notice = SettingNotice{.name = Posts::widgetWindowLevelChanged, .withoutDomain = true}};
inline const Setting<Stored::NonEmptyText> widgetUnderConstruction{.key = Key::widgetUnderConstruction,
                                                                   .synchronizes = true};
inline const Setting<Stored::Texts> widgetStackOrder{.key = Key::widgetStackOrder};

// The main app's and its helpers'.

inline const Setting<Stored::Plain<bool>> dockEnabled{
    .key = Key::dockEnabled,
    .notice = SettingNotice{.name = Posts::dockEnabledChanged, .withoutDomain = true}};
inline const Setting<Stored::Maybe<Bytes>> statusItemSettings{
    .key = Key::statusItemSettings,
    .notice = SettingNotice{.name = Posts::statusItemSettingsChanged, .withoutDomain = true}};
inline const Setting<Stored::Maybe<Bytes>> mainStatusItemSettings{
    .key = Key::mainStatusItemSettings,
    .notice = SettingNotice{.name = Posts::mainStatusItemSettingsChanged, .withoutDomain = true}};
inline const Setting<Stored::Plain<bool>> hasCompletedOnboarding{.key = Key::hasCompletedOnboarding};
inline const Setting<Stored::Plain<bool>> didShowStatusItemArrow{.key = Key::didShowStatusItemArrow};

// The motion-artwork pipeline's pause, which no component of the kit reads yet.

/// Seconds since 1970.
inline const Setting<Stored::Maybe<double>> motionArtworkDisabledUntil{.key =
                                                                           Key::motionArtworkDisabledUntil};

} // namespace lyrewave::SharedSettings
