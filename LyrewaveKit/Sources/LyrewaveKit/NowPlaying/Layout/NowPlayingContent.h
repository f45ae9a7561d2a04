#pragma once

#include "LyrewaveKit/NowPlaying/Layout/PlayerControl.h"
#include "LyrewaveKit/NowPlaying/Layout/TextStyle.h"
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetDisplayConfig.h"
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lyrewave {

enum class NowPlayingSize { small, medium, large };

/// The caller's texts for what the player state does not name.
struct NowPlayingLabels {
    /// In the title's place without a track.
    std::string idle;
    /// In the title's place during an advertisement.
    std::string advertisement;
    /// In the bar's place during a live stream.
    std::string live;

    bool operator==(const NowPlayingLabels&) const = default;
};

/// One line (or two) of the card.
struct NowPlayingText {
    std::string text;
    TextStyle style = TextStyle::subheadline;
    bool semibold = false;
    /// Of white.
    double opacity = 1;
    int maxLines = 1;

    bool operator==(const NowPlayingText&) const = default;
};

/// The texts under the large card's bar; either may be missing.
struct NowPlayingTimeRow {
    std::optional<std::string> elapsed;
    std::optional<std::string> remaining;

    bool operator==(const NowPlayingTimeRow&) const = default;
};

/// What one card shows, from the top down, at a moment: the model read once, by the card's rules.
struct NowPlayingContent {
    NowPlayingText title;
    std::optional<NowPlayingText> artist;
    std::optional<NowPlayingText> album;
    /// The large card's love control, at the trailing end of its header.
    std::optional<PlayerControl> love;
    bool showsBar = false;
    std::optional<NowPlayingTimeRow> timeRow;
    /// The transport cluster, always left to right; empty when the card has no controls.
    std::vector<PlayerControl> transport;
    /// The large card's toggles, leading and trailing the cluster.
    std::optional<PlayerControl> shuffle;
    std::optional<PlayerControl> repeat;

    /// The running time texts are those of `now`.
    [[nodiscard]] static NowPlayingContent of(const WidgetRenderModel& model,
                                              const WidgetDisplayConfig& config, NowPlayingSize size,
                                              const NowPlayingLabels& labels, Date now);

    bool operator==(const NowPlayingContent&) const = default;
};

} // namespace lyrewave
