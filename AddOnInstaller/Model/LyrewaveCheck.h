#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lyrewave {

/// The cases of `LyrewaveCheck`.
namespace LyrewaveChecks {

/// Older than the minimum; carries the version found.
struct TooOld {
    std::string version;
    bool operator==(const TooOld&) const = default;
};
struct Missing {
    bool operator==(const Missing&) const = default;
};
struct Ready {
    bool operator==(const Ready&) const = default;
};

} // namespace LyrewaveChecks

/// The verdict on the installed main app, with the version rules it rests on. Pure.
struct LyrewaveCheck : std::variant<LyrewaveChecks::TooOld, LyrewaveChecks::Missing, LyrewaveChecks::Ready> {
    using variant::variant;

    /// The oldest main app that the add-on works with.
    static constexpr std::string_view minimumVersion = "4.2";

    /// The pieces between dots, each read from its leading ASCII digits: none, or too many, read as 0.
    [[nodiscard]] static std::vector<std::int64_t> versionComponents(std::string_view version);

    /// Compares component by component, a missing one counting as 0: 4.2 is at least 4.2.0.
    [[nodiscard]] static bool isVersion(std::string_view version, std::string_view atLeast);

    /// The greatest; of equal ones the first, unchanged.
    [[nodiscard]] static std::optional<std::string> newestVersion(const std::vector<std::string>& versions);

    /// `Missing` without a version, `Ready` from the minimum on, else `TooOld` with the version as given.
    [[nodiscard]] static LyrewaveCheck evaluate(const std::optional<std::string>& installedVersion);
};

} // namespace lyrewave
