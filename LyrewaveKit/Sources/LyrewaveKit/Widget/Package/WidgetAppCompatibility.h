#pragma once

#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "Platform/Coding/Json.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <string>

/// Whether the running app is recent enough for a widget. Nothing here throws or logs.
namespace lyrewave::WidgetAppCompatibility {

/// The running app's version for the whole process, none until the embedding program sets it; while it
/// is none, no widget minimum is enforced. Safe on any thread.
[[nodiscard]] std::optional<std::string> appVersion();
void setAppVersion(std::optional<std::string> version);

/// The version of the app whose "Contents/Helpers" folder holds the bundle, from its Info.plist, when its
/// identifier is `hostBundleIdentifier`; normalised, and strictly a version.
[[nodiscard]] std::optional<std::string> hostAppVersion(const Path& bundle,
                                                        std::string_view hostBundleIdentifier);

/// "4" and "4.1" completed to "4.0.0" and "4.1.0", leading zeros kept; any other text unchanged.
[[nodiscard]] std::string normalizedVersion(std::string_view text);
/// The strict parse of the normalised text.
[[nodiscard]] std::optional<WidgetVersion> parseVersion(std::string_view text);
[[nodiscard]] std::optional<std::string> canonicalVersionString(std::string_view text);
[[nodiscard]] bool isSatisfied(std::string_view minimum, std::string_view appVersion);
/// The minimum as written when it is not met, also when it or the app version is no version.
[[nodiscard]] std::optional<std::string> unmetMinimum(const std::optional<std::string>& minimum,
                                                      std::string_view appVersion);

/// "minLyrewaveVersion" and "name" of a manifest that is still raw JSON, when they are texts.
[[nodiscard]] std::optional<std::string> minimumAppVersion(const Json::Object& manifest);
[[nodiscard]] std::optional<std::string> name(const Json::Object& manifest);

/// Whether the manifest would decode but for permissions or setting types that this build does not know.
[[nodiscard]] bool usesNewerManifestFeatures(const Json::Object& manifest);

} // namespace lyrewave::WidgetAppCompatibility
