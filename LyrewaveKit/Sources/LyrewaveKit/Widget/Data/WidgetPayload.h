#pragma once

#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "Platform/Base/Bytes.h"

#include <optional>

namespace lyrewave {

/// What one update of a widget page carries: the main app's player state, the current artwork and the
/// user's widget theme. Its JSON object has "state" and "theme", both required, and "artwork", Base64,
/// written only when there is artwork; other keys are ignored.
struct WidgetPayload {
    LyrewavePlayerState state;
    std::optional<Bytes> artwork;
    WidgetTheme theme;

    static void codingFields(auto& field, auto& self) {
        field("state", self.state);
        field("artwork", self.artwork);
        field("theme", self.theme);
    }

    bool operator==(const WidgetPayload&) const = default;
};

} // namespace lyrewave
