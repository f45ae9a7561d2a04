/*
 * Loads the application's credentials as a pair, where a lone key or a lone secret counts as none,
 * and keeps them out of printed output.
 */
#include "LyrewaveKit/LastFm/Client/LastFmConfiguration.h"

#include "LyrewaveKit/LastFm/LastFmSettings.h"

#include <ostream>

namespace lyrewave {

std::optional<LastFmConfiguration> LastFmConfiguration::standard() {
    auto key = LastFmSettings::read(LastFmSettings::apiKey);
    auto secret = LastFmSettings::read(LastFmSettings::apiSecret);
    if (!key || !secret)
        return std::nullopt;
    return LastFmConfiguration{.apiKey = std::move(*key), .apiSecret = std::move(*secret)};
}

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison doesn't
// print the credentials.
void PrintTo(const LastFmConfiguration&, std::ostream* stream) {
    *stream << "LastFmConfiguration{apiKey: <redacted>, apiSecret: <redacted>}";
}

} // namespace lyrewave
