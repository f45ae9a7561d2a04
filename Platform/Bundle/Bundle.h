#pragma once

#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// A program or resource bundle: a folder with `Contents/Info.plist`, the program in
/// `Contents/bin/<CFBundleExecutable>` and its files in `Contents/Resources/`. A folder without `Contents`
/// is a flat bundle: its files lie in the folder itself. Bundles work from any path, spaces included.
class Bundle {
public:
    /// The bundle in that folder. Nothing when it is no folder or its Info.plist is damaged; a missing
    /// Info.plist is an empty one.
    [[nodiscard]] static std::optional<Bundle> at(const Path& folder);

    /// The bundle of the running program, found from its executable once per process. A program that runs
    /// outside a bundle gets its own folder as a flat bundle, as its files lie beside it.
    [[nodiscard]] static const Bundle& main();

    /// The bundle whose `Contents/bin` holds this executable, else its folder as a flat bundle.
    [[nodiscard]] static Bundle ofExecutable(const Path& executable);

    [[nodiscard]] const Path& path() const { return path_; }
    [[nodiscard]] const Path& resourcesFolder() const { return resources_; }
    [[nodiscard]] const PropertyList::Dictionary& info() const { return info_; }

    /// An Info.plist value of any kind.
    [[nodiscard]] const PropertyList* infoValue(std::string_view key) const;
    /// An Info.plist text; nothing when it is missing or not text.
    [[nodiscard]] std::optional<std::string> infoText(std::string_view key) const;

    /// "CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion" and "CFBundleExecutable".
    [[nodiscard]] std::optional<std::string> identifier() const { return infoText("CFBundleIdentifier"); }
    [[nodiscard]] std::optional<std::string> shortVersion() const {
        return infoText("CFBundleShortVersionString");
    }
    [[nodiscard]] std::optional<std::string> version() const { return infoText("CFBundleVersion"); }
    [[nodiscard]] std::optional<std::string> executableName() const { return infoText("CFBundleExecutable"); }

    /// `Contents/bin/<CFBundleExecutable>`; nothing without that key or for a flat bundle.
    [[nodiscard]] std::optional<Path> executablePath() const;

    /// The resource "<name>.<type>" (just "<name>" for an empty type), when it exists. A name or type
    /// that would lead out of the resources folder finds nothing.
    [[nodiscard]] std::optional<Path> resource(std::string_view name, std::string_view type) const;

private:
    Bundle(Path path, Path resources, PropertyList::Dictionary info, bool isFlat)
        : path_(std::move(path)), resources_(std::move(resources)), info_(std::move(info)), isFlat_(isFlat) {}

    Path path_;
    Path resources_;
    PropertyList::Dictionary info_;
    bool isFlat_ = false;
};

/// The level of system interfaces that this platform stands for. A constant: there is no system version
/// to read, so a program that checks it against the versions it supports always finds 26.0.0.
struct SystemVersion {
    int major = 26;
    int minor = 0;
    int patch = 0;

    /// "26.0.0".
    [[nodiscard]] std::string text() const;

    auto operator<=>(const SystemVersion&) const = default;
};

[[nodiscard]] constexpr SystemVersion systemVersion() {
    return {};
}

} // namespace lyrewave
