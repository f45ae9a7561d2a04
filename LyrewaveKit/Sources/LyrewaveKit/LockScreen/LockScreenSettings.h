#pragma once

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnSighting.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Defaults/Setting.h"

#include <string>

/// The lock-screen add-on's keys of the family's shared suite, which the main app writes: whether the
/// add-on is on, its removal request and its last hello.
namespace lyrewave::LockScreenSettings {

/// The message port's coding, as the sighting is the hello's record and travels there too.
struct MessagePortCoding {
    static const JsonEncoder& encoder() { return XPCCodableHelpers::encoder(); }
    static const JsonDecoder& decoder() { return XPCCodableHelpers::decoder(); }
};

inline const Setting<Stored::Plain<bool>> enabled{
    .key = SharedDefaultsKey::lockScreenEnabled,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::lockScreenConfigurationChanged,
                            .when = SettingNotice::When::onChange},
    .synchronizes = true};
/// Set with its target in one write; the add-on withdraws both when the installer starts it.
inline const Setting<Stored::Plain<bool>> removalRequested{
    .key = SharedDefaultsKey::lockScreenRemovalRequested,
    .notice = SettingNotice{.name = LyrewaveDarwinNotification::lockScreenConfigurationChanged,
                            .when = SettingNotice::When::onChange},
    .synchronizes = true};
/// The install identifier of the add-on to remove.
inline const Setting<Stored::Maybe<std::string>> removalTargetInstallID{
    .key = SharedDefaultsKey::lockScreenRemovalTargetInstallID};
/// The main app's record of the add-on's last hello.
inline const Setting<Stored::MaybeJsonOf<LockScreenAddOnSighting, MessagePortCoding>> addOnLastSeen{
    .key = SharedDefaultsKey::lockScreenAddOnLastSeen};

} // namespace lyrewave::LockScreenSettings
