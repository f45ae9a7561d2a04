/*
 * Builds the one fixed player state that the benches encode and serve, with artwork of a chosen
 * size.
 */
#include "bench/Samples/SampleState.h"

namespace lyrewave::bench {

LyrewavePlayerState sampleState(std::size_t artworkBytes) {
    LyrewavePlayerState state;
    state.track = XPCTrack{.title = "A Song With A Fairly Ordinary Title",
                           .artist = "Some Band",
                           .album = "Their Second Album",
                           .duration = 245.5};
    if (artworkBytes > 0) {
        state.track->artworkData = Bytes(artworkBytes);
        // Keeps bits 24 to 31 of the product: index 0 gives 0x00, 1 gives 0x9e, 2 gives 0x3c. The
        // bytes look irregular yet are the same in every run.
        for (std::size_t index = 0; index < artworkBytes; ++index)
            (*state.track->artworkData)[index] = static_cast<std::uint8_t>(index * 2654435761U >> 24);
    }
    state.playerState = XPCPlayerState::playing;
    state.playerType = XPCPlayerType::appleMusic;
    state.playerPosition = 61.25;
    state.timestamp = Date(800'000'000);
    return state;
}

} // namespace lyrewave::bench
