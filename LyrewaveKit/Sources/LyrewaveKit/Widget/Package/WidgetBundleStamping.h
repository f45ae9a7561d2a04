#pragma once

#include "LyrewaveKit/Widget/Placement/WidgetBundleStamp.h"
#include "Platform/Files/FileError.h"

namespace lyrewave {

/// The stamp of a folder's visible top-level regular files (links and folders left out): name, size and
/// modification time to the nanosecond, counted from 2001. A folder that cannot be listed has no entries.
/// Never fails.
[[nodiscard]] WidgetBundleStamp takeWidgetBundleStamp(const Path& folder);

} // namespace lyrewave
