#pragma once

#include "Platform/Base/Enum.h"

#include <array>
#include <cstdint>

namespace lyrewave {

/// What a message asks for; its raw value travels as the message's identifier. Types 1 to 5 go to the main
/// port, the queries (10 to 14) to the query ports. `fromRawValue` gives nothing for 6 to 9 and the rest.
enum class MessageType : std::int32_t {
    requestState = 1,
    performAction = 2,
    setVolume = 3,
    setRating = 4,
    requestWidgetData = 5,
    lastFmQuery = 10,
    lastFmCall = 11,
    lastFmImage = 12,
    historyQuery = 13,
    lockScreenHello = 14,
};

constexpr auto casesOf(MessageType) {
    using enum MessageType;
    return std::array{requestState, performAction, setVolume,   setRating,    requestWidgetData,
                      lastFmQuery,  lastFmCall,    lastFmImage, historyQuery, lockScreenHello};
}

[[nodiscard]] constexpr bool isQuery(MessageType type) {
    return rawValue(type) >= rawValue(MessageType::lastFmQuery);
}

} // namespace lyrewave
