#include "LyrewaveKit/LastFm/LastFmModels.h"

#include "LyrewaveKit/LastFm/LastFmSession.h"

#include <fmt/format.h>

#include <ostream>

namespace lyrewave {

std::string LastFmRecentTrack::id() const {
    // The shortest text that reads back as the same number, always with a fraction.
    std::string seconds = fmt::format("{}", date ? date->secondsSince1970 : 0.0);
    if (seconds.find_first_not_of("-0123456789") == std::string::npos)
        seconds += ".0";
    return artist + "-" + name + "-" + seconds;
}

void PrintTo(const LastFmSession& session, std::ostream* stream) {
    *stream << "LastFmSession{name: \"" << session.name
            << "\", key: <redacted>, subscriber: " << std::boolalpha << session.subscriber << "}";
}

} // namespace lyrewave
