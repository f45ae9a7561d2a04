#include "LyrewaveKit/Widget/Data/WidgetContentSignature.h"

#include <functional>
#include <string_view>

namespace lyrewave {

WidgetContentSignature::WidgetContentSignature(const LyrewavePlayerState& state,
                                               const std::optional<Bytes>& artworkBytes,
                                               const WidgetTheme& widgetTheme)
    : isPlaying(state.playerState == XPCPlayerState::playing),
      shuffleEnabled(state.shuffleEnabled),
      repeatMode(state.repeatMode.value_or(XPCRepeatMode::off)),
      capabilities(state.capabilities),
      playerType(state.playerType),
      theme(widgetTheme) {
    if (state.track) {
        title = state.track->title;
        artist = state.track->artist;
        album = state.track->album;
        duration = state.track->duration;
    }
    isLoved = state.isLoved.value_or(state.track && state.track->isLoved.value_or(false));
    if (artworkBytes)
        artwork = ArtworkFingerprint{
            .count = static_cast<std::int64_t>(artworkBytes->size()),
            .hash = static_cast<std::int64_t>(std::hash<std::string_view>()(asText(*artworkBytes)))};
}

} // namespace lyrewave
