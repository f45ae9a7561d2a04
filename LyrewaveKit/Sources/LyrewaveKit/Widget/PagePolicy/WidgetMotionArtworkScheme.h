#pragma once

#include "LyrewaveKit/Widget/Package/WidgetManifest.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// The scheme through which a page plays the current track's motion artwork from the local store:
/// "lyrewave-media://motion/<32 lower-case hexadecimal digits>.mp4".
namespace WidgetMotionArtworkScheme {

inline constexpr std::string_view scheme = "lyrewave-media";
inline constexpr std::string_view host = "motion";

[[nodiscard]] std::optional<std::string> url(std::string_view loopID);

/// The loop's file name, judged as written (still percent-encoded): scheme and host in any case; no user,
/// password, port, query or fragment.
[[nodiscard]] std::optional<std::string> loopID(const std::optional<std::string_view>& url);

} // namespace WidgetMotionArtworkScheme

namespace WidgetMotionArtwork {

/// The motion URL that a widget's page may load: for a widget that supports motion artwork, may show
/// artwork and whose user did not turn it off, and a valid loop.
[[nodiscard]] std::optional<std::string> sourceURL(const WidgetManifest& manifest, bool turnedOff,
                                                   const std::optional<std::string_view>& loopID);

} // namespace WidgetMotionArtwork

} // namespace lyrewave
