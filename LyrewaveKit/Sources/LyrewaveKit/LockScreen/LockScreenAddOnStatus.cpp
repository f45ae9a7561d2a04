#include "LyrewaveKit/LockScreen/LockScreenAddOnStatus.h"

#include <algorithm>
#include <charconv>

namespace lyrewave {

LockScreenAddOnStatus LockScreenAddOnStatus::status(const std::optional<LockScreenAddOnSighting>& sighting,
                                                    Date now, double window) {
    if (!sighting)
        return LockScreenAddOnStatusCase::NotInstalled{};
    if (!sighting->supportsThisMacOS)
        return LockScreenAddOnStatusCase::WaitingForAddOnUpdate{sighting->macOSVersion};
    if (now - sighting->date <= window)
        return LockScreenAddOnStatusCase::Connected{sighting->addOnVersion};
    return LockScreenAddOnStatusCase::NotConnected{sighting->addOnVersion, sighting->date};
}

std::optional<std::string>
LockScreenAddOnStatus::updateWarning(const std::optional<LockScreenAddOnSighting>& sighting,
                                     std::string_view minimumAddOnVersion) {
    if (!sighting || isVersion(sighting->addOnVersion, minimumAddOnVersion))
        return std::nullopt;
    return std::string(minimumAddOnVersion);
}

std::vector<std::int64_t> LockScreenAddOnStatus::versionComponents(std::string_view version) {
    std::vector<std::int64_t> components;
    for (std::size_t start = 0;;) {
        const std::size_t stop = std::min(version.find('.', start), version.size());
        std::string_view piece = version.substr(start, stop - start);
        // One sign at most: "+-1" is no number.
        if (piece.starts_with('+') && !piece.starts_with("+-"))
            piece.remove_prefix(1);
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        components.push_back(error == std::errc() && end == piece.data() + piece.size() ? number : 0);
        if (stop == version.size())
            return components;
        start = stop + 1;
    }
}

bool LockScreenAddOnStatus::isVersion(std::string_view version, std::string_view minimum) {
    const auto a = versionComponents(version);
    const auto b = versionComponents(minimum);
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        const std::int64_t left = index < a.size() ? a[index] : 0;
        const std::int64_t right = index < b.size() ? b[index] : 0;
        if (left != right)
            return left > right;
    }
    return true;
}

} // namespace lyrewave
