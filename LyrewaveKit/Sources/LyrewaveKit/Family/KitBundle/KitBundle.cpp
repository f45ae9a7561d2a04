/*
 * Finds the kit's resource bundle by trying candidate folders in order and keeps the first hit for
 * the life of the process. The folders come from the main bundle and from the file that the
 * dynamic loader reports for this code.
 */
#include "LyrewaveKit/Family/KitBundle/KitBundle.h"

#include "Platform/Log/Logger.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace lyrewave::KitBundle {
namespace {

/// Exists only so that the file that holds the kit's code can be asked for.
void marker() {}

std::optional<Path> codeFile() {
    Dl_info info{};
    // The address of a function in this file leads to the library or program it was linked into;
    // dladdr returns 0 when it finds none.
    if (::dladdr(reinterpret_cast<const void*>(&marker), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return std::nullopt;
    // The loader's name may be relative or a link, so it is resolved to a real path.
    std::error_code error;
    Path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::nullopt : std::optional(std::move(file));
}

} // namespace

std::vector<std::optional<Path>> candidateFolders() {
    const Bundle& main = Bundle::main();
    const auto code = codeFile();
    return {main.resourcesFolder(),
            code ? std::optional(Bundle::ofExecutable(*code).resourcesFolder()) : std::nullopt, main.path()};
}

std::optional<Bundle> find(const std::vector<std::optional<Path>>& candidates) {
    // Order decides: a later folder is not looked at once an earlier one holds the bundle.
    for (const auto& folder : candidates)
        if (folder)
            if (auto bundle = Bundle::at(*folder / folderName))
                return bundle;
    return std::nullopt;
}

const Bundle& resources() {
    // A local static is initialised once, and other threads wait for it meanwhile.
    static const Bundle bundle = [] {
        if (auto found = find(candidateFolders()))
            return *std::move(found);
        constexpr std::string_view message = "unable to find bundle named LyrewaveKit_LyrewaveKit";
        Logger("LyrewaveKit", "KitBundle").fault("%{public}s", message);
        // The view is not passed as a terminated string, so its length goes along as the
        // precision.
        std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
        std::abort();
    }();
    return bundle;
}

} // namespace lyrewave::KitBundle
