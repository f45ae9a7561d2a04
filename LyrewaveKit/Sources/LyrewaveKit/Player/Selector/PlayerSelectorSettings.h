#pragma once

#include "LyrewaveKit/Player/MusicBridge/PlayerSelectorPreferenceMode.h"
#include "Platform/Defaults/Setting.h"

/// What the player selector keeps in the main app's own defaults.
namespace lyrewave::PlayerSelectorSettings {

inline const Setting<Stored::JsonOf<PlayerSelectorPreferenceMode>> preferenceMode{
    .key = "PlayerSelector.preferenceMode", .absent = PlayerSelectorPreferenceMode::automatic()};
/// The raw value of the player of the last adopted notification; once written, never removed.
inline const Setting<Stored::NonEmptyText> lastActivePlayer{.key = "PlayerSelector.lastActivePlayer"};

} // namespace lyrewave::PlayerSelectorSettings
