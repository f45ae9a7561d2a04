/*
 * Weighs the wanted artwork against what the tile was last given and answers draw, leave or clear,
 * without changing the state.
 */
#include "LyrewaveKit/NowPlaying/DockTile/DockTilePlan.h"

namespace lyrewave::DockTilePlan {

DockTileDecision decision(const DockTileArtwork& artwork, const State& state) {
    if (std::holds_alternative<DockTileArtworks::None>(artwork)) {
        const bool showsNothing = std::holds_alternative<DockTileArtworks::None>(state.displayed);
        // Either sign is enough: a placeholder marked as displayed without content is still
        // cleared.
        if (!showsNothing || state.tileHasContent)
            return DockTileDecisions::ClearToAppIcon{};
        return DockTileDecisions::Skip{};
    }
    if (artwork == state.displayed && state.tileHasContent)
        return DockTileDecisions::Skip{};
    return DockTileDecisions::Render{artwork};
}

} // namespace lyrewave::DockTilePlan
