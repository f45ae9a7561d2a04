#pragma once

#include "LyrewaveKit/Family/SharedDefaults/Keys/SharedDefaultsKey.h"
#include "Platform/Defaults/Setting.h"

#include <string>

/// The widget updates' keys of the family's shared suite: the checker's decision cache, and the host's
/// record of checks, skipped versions and announcements. Declared apart from the update code, below the
/// shared defaults that serve them.
namespace lyrewave::WidgetUpdateSettings {

/// The checker's last decisions, in the cache's own coding.
inline const Setting<Stored::Maybe<Bytes>> lastDecisions{.key =
                                                             SharedDefaultsKey::widgetUpdatesLastDecisions};
inline const Setting<Stored::Maybe<Date>> lastCheckedAt{.key = SharedDefaultsKey::widgetUpdatesLastCheckedAt};
inline const Setting<Stored::Maybe<std::string>> feedAudience{
    .key = SharedDefaultsKey::widgetUpdatesFeedAudience};
/// Widget identifier to the version that the user skipped; entries of another kind are skipped.
inline const Setting<Stored::TextTable> skippedVersions{.key = SharedDefaultsKey::widgetSkippedVersions};
/// Widget identifier to the version last announced. Unlike the other tables of text, one value of another
/// kind spoils the whole table.
inline const Setting<Stored::WholeTextTable> announcedVersions{
    .key = SharedDefaultsKey::widgetUpdatesAnnouncedVersions};
inline const Setting<Stored::Maybe<Date>> lastAnnouncedAt{
    .key = SharedDefaultsKey::widgetUpdatesLastAnnouncedAt};

} // namespace lyrewave::WidgetUpdateSettings
