#pragma once

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaultsKey.h"
#include "LyrewaveKit/Family/SharedDefaults/WidgetWindowLevel.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Defaults/Setting.h"

/// The settings of the family's shared suite that are not kept per widget, each declared once: its
/// stored form, its value when absent, and which writes post its Darwin notification.
namespace lyrewave::SharedSettings {

namespace Key = SharedDefaultsKey;
namespace Posts = LyrewaveDarwinNotification;
using When = SettingNotice::When;

/// The message port's coding, for values that travel there too.
struct MessagePortCoding {
    static const JsonEncoder& encoder() { return XPCCodableHelpers::encoder(); }
    static const JsonDecoder& decoder() { return XPCCodableHelpers::decoder(); }
};

// Widgets as a whole.

inline const Setting<Stored::RawValue<WidgetWindowLevel>> widgetWindowLevel{
    .key = Key::widgetWindowLevel,
    .absent = WidgetWindowLevel::normal,
    .notice = SettingNotice{.name = Posts::widgetWindowLevelChanged, .withoutDomain = true}};
inline const Setting<Stored::Texts> activeWidgetIds{
    .key = Key::activeWidgetIds,
    .notice = SettingNotice{.name = Posts::activeWidgetsChanged, .withoutDomain = true},
    .synchronizes = true};
inline const Setting<Stored::NonEmptyText> widgetUnderConstruction{.key = Key::widgetUnderConstruction,
                                                                   .synchronizes = true};
inline const Setting<Stored::Texts> widgetStackOrder{.key = Key::widgetStackOrder};
inline const Setting<Stored::Plain<bool>> widgetEnabled{
    .key = Key::widgetEnabled,
    .notice =
        SettingNotice{.name = Posts::widgetEnabledChanged, .when = When::onChange, .withoutDomain = true},
    .synchronizes = true};

// The main app and its helpers.

inline const Setting<Stored::Plain<bool>> dockEnabled{
    .key = Key::dockEnabled,
    .notice = SettingNotice{.name = Posts::dockEnabledChanged, .withoutDomain = true}};
/// Seconds since 1970.
inline const Setting<Stored::Maybe<double>> motionArtworkDisabledUntil{.key =
                                                                           Key::motionArtworkDisabledUntil};
inline const Setting<Stored::Maybe<Bytes>> statusItemSettings{
    .key = Key::statusItemSettings,
    .notice = SettingNotice{.name = Posts::statusItemSettingsChanged, .withoutDomain = true}};
inline const Setting<Stored::Maybe<Bytes>> mainStatusItemSettings{
    .key = Key::mainStatusItemSettings,
    .notice = SettingNotice{.name = Posts::mainStatusItemSettingsChanged, .withoutDomain = true}};
inline const Setting<Stored::Plain<bool>> hasCompletedOnboarding{.key = Key::hasCompletedOnboarding};
inline const Setting<Stored::Plain<bool>> didShowStatusItemArrow{.key = Key::didShowStatusItemArrow};

// Widget trust and updates.

inline const Setting<Stored::TextTable> widgetAuthorKeys{.key = Key::widgetAuthorKeys};
inline const Setting<Stored::TextElements> widgetSignedIds{.key = Key::widgetSignedIds};
inline const Setting<Stored::TextTable> widgetSkippedVersions{.key = Key::widgetSkippedVersions};
inline const Setting<Stored::Maybe<Date>> widgetUpdatesLastCheckedAt{.key = Key::widgetUpdatesLastCheckedAt};
inline const Setting<Stored::Maybe<std::string>> widgetUpdatesFeedAudience{
    .key = Key::widgetUpdatesFeedAudience};
inline const Setting<Stored::Maybe<Bytes>> widgetUpdatesLastDecisions{.key = Key::widgetUpdatesLastDecisions};
/// Unlike the other tables of text, one value of another kind spoils the whole table.
inline const Setting<Stored::WholeTextTable> widgetUpdatesAnnouncedVersions{
    .key = Key::widgetUpdatesAnnouncedVersions};
inline const Setting<Stored::Maybe<Date>> widgetUpdatesLastAnnouncedAt{.key =
                                                                           Key::widgetUpdatesLastAnnouncedAt};

// The lock-screen add-on.

inline const Setting<Stored::Plain<bool>> lockScreenEnabled{
    .key = Key::lockScreenEnabled,
    .notice = SettingNotice{.name = Posts::lockScreenConfigurationChanged, .when = When::onChange},
    .synchronizes = true};
inline const Setting<Stored::Plain<bool>> lockScreenRemovalRequested{
    .key = Key::lockScreenRemovalRequested,
    .notice = SettingNotice{.name = Posts::lockScreenConfigurationChanged, .when = When::onChange},
    .synchronizes = true};
inline const Setting<Stored::Maybe<std::string>> lockScreenRemovalTargetInstallID{
    .key = Key::lockScreenRemovalTargetInstallID};
/// The main app's record of the add-on's last hello, in the message port's JSON form.
inline const Setting<Stored::MaybeJsonOf<LockScreenAddOnSighting, MessagePortCoding>> lockScreenAddOnLastSeen{
    .key = Key::lockScreenAddOnLastSeen};

} // namespace lyrewave::SharedSettings
