#pragma once

#include "Platform/Launch/DesktopEntry.h"

#include <optional>
#include <string_view>

/// The user's choices of applications for types of content and schemes of URLs (`mimeapps.list`).
namespace lyrewave::MimeApps {

/// The default application for a MIME type such as "x-scheme-handler/https": the first entry of its
/// `[Default Applications]` line that exists, in the lists of the freedesktop order (the desktop's own, then
/// the common one, in the configuration folders, then in the data folders' "applications"). None when no
/// list names one that exists.
[[nodiscard]] std::optional<DesktopEntry> defaultApplication(std::string_view mimeType);

} // namespace lyrewave::MimeApps
