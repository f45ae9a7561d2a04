#pragma once

#include <string>
#include <vector>

namespace lyrewave {

/// A fingerprint of a widget folder's visible top-level files: one "name:size:mtime" text per regular
/// file, in ascending byte order. Equal stamps of one folder mean that no such file was added, removed,
/// resized or touched in between. The widget packages take one from a folder.
struct WidgetBundleStamp {
    std::vector<std::string> entries;

    bool operator==(const WidgetBundleStamp&) const = default;
};

} // namespace lyrewave
