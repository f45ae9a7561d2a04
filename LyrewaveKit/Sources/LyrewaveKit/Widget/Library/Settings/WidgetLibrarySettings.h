#pragma once

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "Platform/Defaults/Setting.h"

/// The widget library's keys of the family's shared suite: which widgets are on, and whether widgets are
/// shown at all. The library keeps no copy; every process reads them afresh. Declared apart from the
/// library, below the shared defaults that serve them.
namespace lyrewave::WidgetLibrarySettings {

/// In the order the widgets were switched on.
inline const Setting<Stored::Texts> activeWidgetIds{
    .key = SharedDefaultsKey::activeWidgetIds,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::activeWidgetsChanged, .withoutDomain = true},
    .synchronizes = true};
/// The family's master switch for showing widgets.
inline const Setting<Stored::Plain<bool>> widgetEnabled{
    .key = SharedDefaultsKey::widgetEnabled,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::widgetEnabledChanged,
                            .when = SettingNotice::When::onChange,
                            .withoutDomain = true},
    .synchronizes = true};

} // namespace lyrewave::WidgetLibrarySettings
