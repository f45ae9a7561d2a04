#include "AddOnInstaller/Model/InstallerPreferencePreservation.h"

#include "AddOnShared/AddOnInstallLocation.h"

#include <vector>

namespace lyrewave::InstallerPreferencePreservation {

namespace {

constexpr std::string_view domain = AddOnInstallLocation::bundleIdentifier;

} // namespace

std::function<void()> prepare(const Read& read, Write write) {
    std::vector<std::pair<std::string_view, std::optional<PropertyList>>> saved;
    saved.reserve(keys.size());
    for (const std::string_view key : keys)
        saved.emplace_back(key, read(domain, key));
    for (const std::string_view key : keys)
        write(domain, key, std::nullopt);
    return [saved = std::move(saved), write = std::move(write)] {
        for (const auto& [key, value] : saved)
            write(domain, key, value);
    };
}

} // namespace lyrewave::InstallerPreferencePreservation
