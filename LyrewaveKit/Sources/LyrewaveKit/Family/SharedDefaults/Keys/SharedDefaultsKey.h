/*
 * Spells the storage keys as compile-time text, so that code over them shares one spelling and
 * needs no start-up order. The text is what finds a stored value: with a changed one, values under
 * the old key are no longer found, and programs built with the old text read and write a different
 * entry.
 */
#pragma once

#include <string_view>

/// The keys of the family's shared settings suite, the names that other programs read. Each constant's
/// name is its text. What a key holds is declared beside the code that owns it, as a `Setting` over
/// one of these names; this list sits below all of them.
namespace lyrewave::SharedDefaultsKey {

// One letter apart from the next key. Both are plain string views, so the compiler does not notice
// when one is used for the other.
inline constexpr std::string_view widgetWindowLevel = "widgetWindowLevel";
inline constexpr std::string_view widgetWindowLevels = "widgetWindowLevels";
inline constexpr std::string_view widgetVisibilityOverrides = "widgetVisibilityOverrides";
inline constexpr std::string_view widgetMotionArtworkTurnedOff = "widgetMotionArtworkTurnedOff";
inline constexpr std::string_view widgetCardShadowOn = "widgetCardShadowOn";
inline constexpr std::string_view widgetReducedCornersOn = "widgetReducedCornersOn";
inline constexpr std::string_view activeWidgetIds = "activeWidgetIds";
inline constexpr std::string_view widgetUnderConstruction = "widgetUnderConstruction";
inline constexpr std::string_view widgetPositions = "widgetPositions";
inline constexpr std::string_view widgetSetupPlacements = "widgetSetupPlacements";
inline constexpr std::string_view widgetStackOrder = "widgetStackOrder";
inline constexpr std::string_view widgetSizes = "widgetSizes";
inline constexpr std::string_view widgetEnabled = "widgetEnabled";
inline constexpr std::string_view dockEnabled = "dockEnabled";
inline constexpr std::string_view motionArtworkDisabledUntil = "motionArtworkDisabledUntil";
// Kept apart from `mainStatusItemSettings`: each has its own accessors in `SharedDefaults` and its
// own change notification.
inline constexpr std::string_view statusItemSettings = "statusItemSettings";
inline constexpr std::string_view mainStatusItemSettings = "mainStatusItemSettings";
inline constexpr std::string_view hasCompletedOnboarding = "hasCompletedOnboarding";
inline constexpr std::string_view didShowStatusItemArrow = "didShowStatusItemArrow";
inline constexpr std::string_view widgetKitPlayerState = "widgetKitPlayerState";
inline constexpr std::string_view widgetKitTheme = "widgetKitTheme";
inline constexpr std::string_view widgetAuthorKeys = "widgetAuthorKeys";
inline constexpr std::string_view widgetSignedIds = "widgetSignedIds";
inline constexpr std::string_view widgetSkippedVersions = "widgetSkippedVersions";
inline constexpr std::string_view widgetUpdatesLastCheckedAt = "widgetUpdatesLastCheckedAt";
inline constexpr std::string_view widgetUpdatesFeedAudience = "widgetUpdatesFeedAudience";
inline constexpr std::string_view widgetUpdatesLastDecisions = "widgetUpdatesLastDecisions";
inline constexpr std::string_view widgetUpdatesAnnouncedVersions = "widgetUpdatesAnnouncedVersions";
inline constexpr std::string_view widgetUpdatesLastAnnouncedAt = "widgetUpdatesLastAnnouncedAt";
inline constexpr std::string_view lockScreenEnabled = "lockScreenEnabled";
// `requestLockScreenRemoval` stores this flag and the target install ID in one write, and the
// silent clear removes both together. `setLockScreenRemovalRequested` touches the flag alone and
// leaves the target as it was.
inline constexpr std::string_view lockScreenRemovalRequested = "lockScreenRemovalRequested";
inline constexpr std::string_view lockScreenRemovalTargetInstallID = "lockScreenRemovalTargetInstallID";
inline constexpr std::string_view lockScreenAddOnLastSeen = "lockScreenAddOnLastSeen";

} // namespace lyrewave::SharedDefaultsKey
