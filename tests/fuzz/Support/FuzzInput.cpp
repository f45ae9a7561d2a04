#include "tests/fuzz/Support/FuzzInput.h"

#include "Platform/Files/Files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace lyrewave::FuzzInput {

const Path& privateHome() {
    static const Path home = [] {
        const char* temporary = std::getenv("TMPDIR");
        std::string folder =
            std::string(temporary && *temporary ? temporary : "/tmp") + "/lyrewave-fuzz.XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        const Path root(folder);
        const std::pair<const char*, const char*> variables[] = {
            {"HOME", "home"},
            {"XDG_CACHE_HOME", "home/.cache"},
            {"XDG_CONFIG_HOME", "home/.config"},
            {"XDG_DATA_HOME", "home/.local/share"},
            {"XDG_CONFIG_DIRS", "etc/xdg"},
            {"XDG_DATA_DIRS", "usr/share"},
            {"XDG_RUNTIME_DIR", "run"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& [variable, name] : variables) {
            Files::createDirectories(root / name, 0700);
            ::setenv(variable, (root / name).c_str(), 1);
        }
        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DISPLAY", "WAYLAND_DISPLAY"})
            ::unsetenv(variable);
        ::setenv("LYREWAVE_LOG_FILE", "/dev/null", 1);
        // A zone with summer time, so that local dates meet both offsets.
        ::setenv("TZ", "Europe/Warsaw", 1);
        ::tzset();
        return root;
    }();
    return home;
}

Path emptyFolder(std::string_view name) {
    const Path folder = privateHome() / "inputs" / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    Files::createDirectories(folder, 0700);
    return folder;
}

std::vector<ByteView> parts(ByteView input, std::size_t count) {
    std::vector<ByteView> result;
    while (result.size() + 1 < count) {
        const auto end = std::ranges::find(input, std::uint8_t{0});
        if (end == input.end())
            break;
        result.push_back(input.first(static_cast<std::size_t>(end - input.begin())));
        input = input.subspan(result.back().size() + 1);
    }
    result.push_back(input);
    result.resize(count);
    return result;
}

void write(const Path& file, ByteView bytes) {
    Files::createDirectories(file.parent_path(), 0700);
    Files::writeAtomically(file, bytes, 0600);
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace lyrewave::FuzzInput

// Files reach the disk no matter here, and a flush for every write would cost the fuzzers that write
// settings and caches nearly all of their speed: this process's own code takes this one, which flushes
// nothing. (Defined beside `privateHome`, which every such fuzzer calls, so that it is always linked.)
extern "C" int fsync(int) {
    return 0;
}
