/*
 * Names the settings domain by the main bundle's identifier, or by the file that the
 * /proc/self/exe link points to.
 */
#include "LyrewaveKit/Family/BuildChannel/ProgramDefaults.h"

#include "Platform/Bundle/Bundle.h"

#include <filesystem>

#include <unistd.h>

namespace lyrewave {

std::optional<Defaults> programDefaults() {
    if (const auto identifier = Bundle::main().identifier())
        return Defaults::domain(*identifier);
    // With an error code passed in, a link that cannot be read yields nothing instead of an
    // exception.
    std::error_code error;
    const Path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::nullopt : Defaults::domain(executable.filename().string());
}

} // namespace lyrewave
