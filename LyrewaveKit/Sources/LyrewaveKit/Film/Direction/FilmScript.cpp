/*
 * Answers questions about a film by walking its shots in order, keeping no cached results.
 */
#include "LyrewaveKit/Film/Direction/FilmScript.h"

#include <set>

namespace lyrewave {

// The pointer leads into `shots`, so adding or removing shots can invalidate it.
const FilmShot* FilmScript::shot(std::string_view id) const {
    for (const FilmShot& candidate : shots)
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

double FilmScript::totalDuration() const {
    double total = 0;
    for (const FilmShot& candidate : shots)
        total += candidate.duration;
    return total;
}

// The set only filters repeats; the vector keeps film order.
std::vector<FilmAlbumSlot> FilmScript::albumSlots() const {
    std::set<std::string, std::less<>> seen;
    std::vector<FilmAlbumSlot> slots;
    for (const FilmShot& candidate : shots)
        if (seen.insert(candidate.album.key).second)
            slots.push_back({candidate.album.key, candidate.id});
    return slots;
}

} // namespace lyrewave
