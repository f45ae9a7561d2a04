#pragma once

#include "LyrewaveKit/Player/Model/PlayerCapabilities.h"

namespace lyrewave {

/// A message-port payload, JSON over the Unix socket of docs/protocol.md (XPC is the family's word for its
/// inter-process messages).
/// The capabilities as they travel; all five keys are required.
struct XPCPlayerCapabilities {
    bool canLove = false;
    bool canDislike = false;
    bool canRate = false;
    bool canAddToLibrary = false;
    bool hasThreeStateRepeat = false;

    static const XPCPlayerCapabilities appleMusic;
    static const XPCPlayerCapabilities spotify;

    static void codingFields(auto& field, auto& self) {
        field("canLove", self.canLove);
        field("canDislike", self.canDislike);
        field("canRate", self.canRate);
        field("canAddToLibrary", self.canAddToLibrary);
        field("hasThreeStateRepeat", self.hasThreeStateRepeat);
    }

    bool operator==(const XPCPlayerCapabilities&) const = default;
};

inline constexpr XPCPlayerCapabilities XPCPlayerCapabilities::appleMusic{true, true, true, true, true};
inline constexpr XPCPlayerCapabilities XPCPlayerCapabilities::spotify{};

[[nodiscard]] constexpr XPCPlayerCapabilities toXPC(const PlayerCapabilities& capabilities) {
    return {capabilities.canLove, capabilities.canDislike, capabilities.canRate, capabilities.canAddToLibrary,
            capabilities.hasThreeStateRepeat};
}

} // namespace lyrewave
