/*
 * Builds a recent track's identifier and prints a session without its key.
 */
#include "LyrewaveKit/LastFm/LastFmModels.h"

#include "LyrewaveKit/LastFm/LastFmSession.h"
#include "Platform/Base/Text.h"

#include <ostream>

namespace lyrewave {

// Plays of one track differ by time alone; two without a date get the same id.
std::string LastFmRecentTrack::id() const {
    return artist + "-" + name + "-" + Text::shortestDecimalText(date ? date->secondsSince1970 : 0.0);
}

// GoogleTest finds this overload by its name and the argument's namespace.
void PrintTo(const LastFmSession& session, std::ostream* stream) {
    *stream << "LastFmSession{name: \"" << session.name
            << "\", key: <redacted>, subscriber: " << std::boolalpha << session.subscriber << "}";
}

} // namespace lyrewave
