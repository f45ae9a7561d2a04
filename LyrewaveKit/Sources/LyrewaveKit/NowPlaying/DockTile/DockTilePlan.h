#pragma once

#include <cstdint>
#include <variant>

namespace lyrewave {

/// What the Dock tile is to show.
namespace DockTileArtworks {

/// Artwork, known by an identity that the caller derives from it.
struct Art {
    std::int64_t identity = 0;
    bool operator==(const Art&) const = default;
};
/// Nothing: the application's own icon.
struct None {
    bool operator==(const None&) const = default;
};
/// A track without artwork.
struct Placeholder {
    bool operator==(const Placeholder&) const = default;
};

} // namespace DockTileArtworks

using DockTileArtwork =
    std::variant<DockTileArtworks::Art, DockTileArtworks::None, DockTileArtworks::Placeholder>;

namespace DockTileDecisions {

struct Render {
    DockTileArtwork artwork;
    bool operator==(const Render&) const = default;
};
struct Skip {
    bool operator==(const Skip&) const = default;
};
struct ClearToAppIcon {
    bool operator==(const ClearToAppIcon&) const = default;
};

} // namespace DockTileDecisions

using DockTileDecision =
    std::variant<DockTileDecisions::Render, DockTileDecisions::Skip, DockTileDecisions::ClearToAppIcon>;

/// Whether the tile must be drawn, left alone or given back to the application's icon. Pure: the caller
/// keeps the state and marks what it did.
namespace DockTilePlan {

struct State {
    /// What the tile was last given.
    DockTileArtwork displayed = DockTileArtworks::None{};
    /// Whether it shows a drawn picture now.
    bool tileHasContent = false;

    void markRendered(const DockTileArtwork& artwork) {
        displayed = artwork;
        tileHasContent = true;
    }
    void markDisplayedWithoutContent(const DockTileArtwork& artwork) {
        displayed = artwork;
        tileHasContent = false;
    }
    void markCleared() {
        displayed = DockTileArtworks::None{};
        tileHasContent = false;
    }

    bool operator==(const State&) const = default;
};

/// The same artwork is drawn again when the tile has lost its picture.
[[nodiscard]] DockTileDecision decision(const DockTileArtwork& artwork, const State& state);

} // namespace DockTilePlan
} // namespace lyrewave
