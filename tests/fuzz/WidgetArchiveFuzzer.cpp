// Extracts any bytes as a widget archive, with a small budget: it either refuses them with an install or
// file-system error or gives the one bundle folder, and in every case writes nothing but plain folders and
// files inside the staging folder, no more bytes than the budget.

#include "LyrewaveKit/Widget/Install/WidgetArchiveExtractor.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t limit = 1 << 20;

const fs::path& workspace() {
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("widget-archive-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    const fs::path archive = workspace() / "download.lyrpak.zip";
    const fs::path staging = workspace() / "extract";
    fs::remove_all(staging);
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const fs::path bundle = WidgetArchiveExtractor::extractNow(archive, staging, limit);
        if (bundle.parent_path() != staging || bundle.extension() != ".lyrpak" || !fs::is_directory(bundle))
            std::abort();
    } catch (const WidgetInstallError&) {
    } catch (const FileError&) {
    }
    std::uint64_t written = 0;
    for (const auto& item : fs::recursive_directory_iterator(workspace())) {
        const auto type = item.symlink_status().type();
        if (type != fs::file_type::directory && type != fs::file_type::regular)
            std::abort();
        if (item.path() == archive || item.path() == staging)
            continue;
        if (!item.path().native().starts_with(staging.native() + '/'))
            std::abort();
        if (type == fs::file_type::regular)
            written += fs::file_size(item.path());
    }
    if (written > limit)
        std::abort();
    return 0;
}
