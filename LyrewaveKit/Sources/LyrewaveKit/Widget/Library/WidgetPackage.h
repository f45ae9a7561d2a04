#pragma once

#include "LyrewaveKit/Widget/Library/WidgetLoadFailure.h"
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "Platform/Base/Date.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// A validated widget in its folder. Its identity is the manifest's identifier.
struct WidgetPackage {
    WidgetManifest manifest;
    Path url;
    std::optional<Date> dateAdded;

    /// The extension of package folders inside downloaded archives.
    static constexpr std::string_view fileExtension = "lyrpak";

    [[nodiscard]] const std::string& id() const { return manifest.id; }
    [[nodiscard]] Path entryURL() const { return url / manifest.entry; }
    /// The image when its path is safe, it exists, and it resolves inside the folder.
    [[nodiscard]] std::optional<Path> previewURL() const { return image(manifest.preview); }
    [[nodiscard]] std::optional<Path> iconURL() const { return image(manifest.icon); }
    [[nodiscard]] bool hasPermission(WidgetPermission permission) const {
        return manifest.hasPermission(permission);
    }
    /// "<identifier>:<version>".
    [[nodiscard]] std::string versionTag() const { return manifest.id + ':' + manifest.version; }

    bool operator==(const WidgetPackage&) const = default;

private:
    [[nodiscard]] std::optional<Path> image(const std::optional<std::string>& path) const;
};

/// A folder of the widgets folder that failed validation. Its identity is its path.
struct BrokenWidget {
    Path url;
    /// The raw manifest's "name" text, when it reads.
    std::optional<std::string> name;
    WidgetLoadFailure failure;
    std::string reason;

    [[nodiscard]] std::string displayName() const { return name ? *name : url.filename().string(); }

    bool operator==(const BrokenWidget&) const = default;
};

/// One listing of the widgets folder.
struct WidgetScanResult {
    /// By manifest name, in byte order; equal names in listing order.
    std::vector<WidgetPackage> widgets;
    /// By display name, likewise.
    std::vector<BrokenWidget> broken;
    /// Only then does an empty result mean that nothing is installed.
    bool directoryWasRead = false;

    /// The folder names of every widget and broken folder.
    [[nodiscard]] std::set<std::string> onDiskIds() const;
};

} // namespace lyrewave
