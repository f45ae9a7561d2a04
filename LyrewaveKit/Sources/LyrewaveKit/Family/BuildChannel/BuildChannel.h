#pragma once

#include "Platform/Base/Enum.h"
#include "Platform/Files/FileError.h"

#include <functional>
#include <optional>
#include <string_view>

namespace lyrewave {

/// Whether the running program is a beta build or a release build.
enum class BuildChannel { beta, release };

constexpr auto casesOf(BuildChannel) {
    return namedCases<BuildChannel>({{BuildChannel::beta, "beta"}, {BuildChannel::release, "release"}});
}

/// The value of the override setting.
enum class BuildChannelOverride { beta, release };

constexpr auto casesOf(BuildChannelOverride) {
    return namedCases<BuildChannelOverride>(
        {{BuildChannelOverride::beta, "beta"}, {BuildChannelOverride::release, "release"}});
}

/// A text in the program's own settings that replaces what the signature says.
inline constexpr std::string_view buildChannelOverrideDefaultsKey = "buildChannelOverride";

/// Tells whether a bundle is signed as a beta build. This platform signs no code, so the live check says
/// no; a distribution that signs its builds replaces it in the registry.
struct BuildSignatureClient {
    std::function<bool(const Path& bundle)> isBetaSigned;

    [[nodiscard]] static BuildSignatureClient liveValue() {
        return {.isBetaSigned = [](const Path&) { return false; }};
    }
};

struct BuildSignatureClientKey {
    using Value = BuildSignatureClient;
    static constexpr std::string_view name = "buildSignatureClient";
    static Value liveValue() { return BuildSignatureClient::liveValue(); }
    static Value placeholderValue();
};

/// The channel from the signature's answer and the override text: only the exact raw texts override.
[[nodiscard]] constexpr BuildChannel resolveBuildChannel(bool isBetaSigned, std::string_view overrideText) {
    if (const auto chosen = fromRawValue<BuildChannelOverride>(overrideText))
        return *chosen == BuildChannelOverride::beta ? BuildChannel::beta : BuildChannel::release;
    return isBetaSigned ? BuildChannel::beta : BuildChannel::release;
}

/// The channel of this process, found at the first call and kept: a later change of the override counts
/// from the next launch. Safe on any thread.
[[nodiscard]] BuildChannel currentBuildChannel();

} // namespace lyrewave
