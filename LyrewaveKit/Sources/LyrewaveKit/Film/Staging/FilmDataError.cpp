/*
 * Words the message for each kind of film data error and hands it, with the kind and the payload,
 * to the base class.
 */
#include "LyrewaveKit/Film/Staging/FilmDataError.h"

namespace lyrewave {

namespace {

std::string describe(FilmDataError::Kind kind, const std::string& payload) {
    using enum FilmDataError::Kind;
    // Without a default label, a compiler that checks enum switches can report a kind that has no
    // message.
    switch (kind) {
    case unreadable:
        return "cannot read " + payload;
    case malformed:
        return "unexpected shape in " + payload;
    case missingAlbumWords:
        return "no title/artist/album for album '" + payload +
               "': add it to covers/albums.json (Scripts/film/pick_albums.py --album-list)";
    case missingCover:
        return "no cover at " + payload + " (Scripts/film/pick_albums.py)";
    case clockMismatch:
        return payload;
    }
    return payload;
}

} // namespace

// The payload is copied, not moved: arguments are evaluated in no fixed order, and a move could
// empty it before `describe` reads it.
FilmDataError::FilmDataError(Kind kind, std::string payload)
    : DescribedError(kind, payload, describe(kind, payload)) {}

} // namespace lyrewave
