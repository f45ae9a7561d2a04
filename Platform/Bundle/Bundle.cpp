/*
 * Settles the layout of a bundle when it is made: the paths and the parsed Info.plist are kept,
 * and look-ups by key read that copy, while a resource is looked for on disk at each call. The
 * running program's bundle is found by going up from its executable to the folder and then opening
 * that folder like any other.
 */
#include "Platform/Bundle/Bundle.h"

#include "Platform/Files/Files.h"

#include <filesystem>

namespace lyrewave {
namespace {

namespace fs = std::filesystem;

// Whether the name is a single path component, so that joining it to a folder stays directly
// inside that folder. A zero byte is refused because system calls would end the path there.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

} // namespace

std::optional<Bundle> Bundle::at(const Path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return std::nullopt;
    const Path contents = folder / "Contents";
    if (!fs::is_directory(contents, error))
        return Bundle(folder, folder, {}, true);

    PropertyList::Dictionary info;
    if (const Path plist = contents / "Info.plist"; fs::exists(plist, error)) {
        try {
            const PropertyList parsed = PropertyList::parse(Files::read(plist));
            const auto* members = parsed.getIf<PropertyList::Dictionary>();
            if (!members)
                return std::nullopt;
            // Copied, as the parsed list ends with this block.
            info = *members;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return Bundle(folder, contents / "Resources", std::move(info), false);
}

Bundle Bundle::ofExecutable(const Path& executable) {
    const Path bin = executable.parent_path();
    // "/opt/App/Contents/bin/app" leads to "/opt/App". When that folder gives no bundle, as with a
    // damaged Info.plist, the flat form below is used.
    if (bin.filename() == "bin" && bin.parent_path().filename() == "Contents")
        if (auto bundle = at(bin.parent_path().parent_path()))
            return *std::move(bundle);
    return Bundle(bin, bin, {}, true);
}

const Bundle& Bundle::main() {
    static const Bundle bundle = [] {
        std::error_code error;
        const Path executable = fs::read_symlink("/proc/self/exe", error);
        // Only the folder of this path matters, so the name "program" is a mere filler that makes
        // the current folder the parent.
        return ofExecutable(error ? fs::current_path() / "program" : executable);
    }();
    return bundle;
}

const PropertyList* Bundle::infoValue(std::string_view key) const {
    // The result points into this bundle's own dictionary and must not outlive the bundle.
    const auto found = info_.find(key);
    return found == info_.end() ? nullptr : &found->second;
}

std::optional<std::string> Bundle::infoText(std::string_view key) const {
    const PropertyList* value = infoValue(key);
    if (const auto* text = value ? value->getIf<std::string>() : nullptr)
        return *text;
    return std::nullopt;
}

std::optional<Path> Bundle::executablePath() const {
    const auto name = executableName();
    if (isFlat_ || !name || !isPlainName(*name))
        return std::nullopt;
    return path_ / "Contents" / "bin" / *name;
}

std::optional<Path> Bundle::resource(std::string_view name, std::string_view type) const {
    const std::string file = type.empty() ? std::string(name) : std::string(name) + "." + std::string(type);
    // The name is tested by itself as well: an empty one with the type "png" would make ".png",
    // which passes as a file name.
    if (!isPlainName(name) || type.contains('/') || !isPlainName(file))
        return std::nullopt;
    std::error_code error;
    Path path = resources_ / file;
    if (!fs::exists(path, error))
        return std::nullopt;
    return path;
}

std::string SystemVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

} // namespace lyrewave
