#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace lyrewave {

/// The Last.fm application's credentials. Printed, both show as "<redacted>".
struct LastFmConfiguration {
    std::string apiKey;
    /// Signs calls; never sent.
    std::string apiSecret;

    /// The key and secret of the main app's settings; nothing when either is unset, and the client then
    /// stays unconfigured. None is built in.
    [[nodiscard]] static std::optional<LastFmConfiguration> standard();

    bool operator==(const LastFmConfiguration&) const = default;
};

void PrintTo(const LastFmConfiguration& configuration, std::ostream* stream);

} // namespace lyrewave
