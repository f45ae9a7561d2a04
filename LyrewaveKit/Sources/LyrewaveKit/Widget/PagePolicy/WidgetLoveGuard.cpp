/*
 * Folds case but keeps diacritics on both sides, so "CAFÉ" matches "Café" but "Cafe" does not;
 * without a current track, or with an ordinary one, nothing is blocked.
 */
#include "WidgetLoveGuard.h"

#include "Platform/Text/Folding.h"

namespace lyrewave {

namespace WidgetLoveGuard {

bool blocksLove(std::string_view title, std::string_view artist, const std::optional<XPCTrack>& current) {
    const Text::Insensitivity caseOnly{.toCase = true, .toDiacritics = false};
    return current && current->isAdvertisement &&
           Text::folded(current->title, caseOnly) == Text::folded(title, caseOnly) &&
           Text::folded(current->artist, caseOnly) == Text::folded(artist, caseOnly);
}

} // namespace WidgetLoveGuard

} // namespace lyrewave
