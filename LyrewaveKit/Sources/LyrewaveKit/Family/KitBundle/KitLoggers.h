/*
 * Defines one constant logger per component, each built from two texts: a group shared by many
 * components and the component's own name. As inline constants they can be included from many
 * source files and still be one object each. Queries match the texts and not the constants' names,
 * so renaming a constant is harmless to them, while editing a text breaks any query that relies on
 * it.
 */
#pragma once

#include "Platform/Log/Logger.h"

/// The log identities of the kit's components, so that one query selects a component in any program of
/// the family.
namespace lyrewave::KitLoggers {

inline constexpr Logger albumArtist{"LyrewaveKit", "AlbumArtist"};
// The text begins with a capital I, unlike the constant, which matters to a case-sensitive query.
inline constexpr Logger iTunesArtworkClient{"LyrewaveKit", "ITunesArtworkClient"};
inline constexpr Logger deezerClient{"LyrewaveKit", "DeezerClient"};
inline constexpr Logger musicMetadata{"LyrewaveKit", "MusicMetadata"};
// This group differs from the one used by its neighbours, so a query for LyrewaveKit alone does
// not select it.
inline constexpr Logger motionArtwork{"pl.brindlemoss.Lyrewave", "MotionArtwork"};
inline constexpr Logger diagnostics{"LyrewaveKit", "Diagnostics"};
inline constexpr Logger metricKitCollector{"LyrewaveKit", "MetricKitCollector"};
inline constexpr Logger lockScreenAddOn{"LyrewaveKit", "LockScreenAddOn"};
/// The message-port client and each of its query slots.
inline constexpr Logger messagePortClient{"LyrewaveKit", "MessagePortClient"};
inline constexpr Logger messagePortSecret{"LyrewaveKit", "MessagePortSecret"};
inline constexpr Logger messagePortServer{"LyrewaveKit", "MessagePortServer"};
// The component's text is longer than the constant's name; search for SFSymbolRasterizer.
inline constexpr Logger symbolRasterizer{"LyrewaveKit", "SFSymbolRasterizer"};
// Shares its group with motionArtwork and the two widget loggers at the end of the list.
inline constexpr Logger widgetSharedStore{"pl.brindlemoss.Lyrewave", "WidgetSharedStore"};
inline constexpr Logger appleMusicClient{"LyrewaveKit", "AppleMusicClient"};
inline constexpr Logger musicBridge{"LyrewaveKit", "MusicBridge"};
inline constexpr Logger spotifyBridge{"LyrewaveKit", "SpotifyBridge"};
inline constexpr Logger spotifyClient{"LyrewaveKit", "SpotifyClient"};
inline constexpr Logger musicPlayerClient{"LyrewaveKit", "MusicPlayerClient"};
inline constexpr Logger playerSelector{"LyrewaveKit", "PlayerSelector"};
inline constexpr Logger foundationModelTitleCleaner{"LyrewaveKit", "FoundationModelTitleCleaner"};
inline constexpr Logger titleCleanerCache{"LyrewaveKit", "TitleCleanerCache"};
inline constexpr Logger lastFm{"LyrewaveKit", "LastFm"};
inline constexpr Logger listenBrainzAccount{"LyrewaveKit", "ListenBrainzAccount"};
inline constexpr Logger listenBrainzQueue{"LyrewaveKit", "ListenBrainzQueue"};
inline constexpr Logger widgetManager{"LyrewaveKit", "WidgetManager"};
inline constexpr Logger widgetPackageHandler{"LyrewaveKit", "WidgetPackageHandler"};
inline constexpr Logger widgetSettingsManager{"LyrewaveKit", "WidgetSettingsManager"};
/// The remote widget installer and the silent updater.
inline constexpr Logger widgetInstall{"Lyrewave", "WidgetInstall"};
// Together with widgetInstall this forms a third group, the short Lyrewave.
inline constexpr Logger widgetUpdates{"Lyrewave", "WidgetUpdates"};
inline constexpr Logger widgetCommandSender{"pl.brindlemoss.Lyrewave", "WidgetCommandSender"};
inline constexpr Logger widgetStatePuller{"pl.brindlemoss.Lyrewave", "WidgetStatePuller"};

} // namespace lyrewave::KitLoggers
