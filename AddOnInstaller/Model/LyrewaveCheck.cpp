#include "AddOnInstaller/Model/LyrewaveCheck.h"

#include <limits>

namespace lyrewave {
namespace {

std::int64_t leadingNumber(std::string_view piece) {
    std::int64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

/// Negative, zero or positive as `a` is below, equal to or above `b`.
int compare(std::string_view a, std::string_view b) {
    const auto left = LyrewaveCheck::versionComponents(a);
    const auto right = LyrewaveCheck::versionComponents(b);
    for (std::size_t index = 0; index < std::max(left.size(), right.size()); ++index) {
        const std::int64_t x = index < left.size() ? left[index] : 0;
        const std::int64_t y = index < right.size() ? right[index] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

std::vector<std::int64_t> LyrewaveCheck::versionComponents(std::string_view version) {
    std::vector<std::int64_t> components;
    for (;;) {
        const auto dot = version.find('.');
        components.push_back(leadingNumber(version.substr(0, dot)));
        if (dot == std::string_view::npos)
            return components;
        version.remove_prefix(dot + 1);
    }
}

bool LyrewaveCheck::isVersion(std::string_view version, std::string_view atLeast) {
    return compare(version, atLeast) >= 0;
}

std::optional<std::string> LyrewaveCheck::newestVersion(const std::vector<std::string>& versions) {
    if (versions.empty())
        return std::nullopt;
    const std::string* best = &versions.front();
    for (const std::string& version : versions)
        if (compare(version, *best) > 0)
            best = &version;
    return *best;
}

LyrewaveCheck LyrewaveCheck::evaluate(const std::optional<std::string>& installedVersion) {
    if (!installedVersion)
        return LyrewaveChecks::Missing{};
    if (isVersion(*installedVersion, minimumVersion))
        return LyrewaveChecks::Ready{};
    return LyrewaveChecks::TooOld{*installedVersion};
}

} // namespace lyrewave
