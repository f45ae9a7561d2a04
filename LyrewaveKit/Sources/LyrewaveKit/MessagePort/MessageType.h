#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace lyrewave {

/// What a message asks for; its raw value travels as the message's identifier. Types 1 to 5 go to the main
/// port, the queries (10 to 14) to the query ports.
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

inline constexpr std::array allMessageTypes{MessageType::requestState,      MessageType::performAction,
                                            MessageType::setVolume,         MessageType::setRating,
                                            MessageType::requestWidgetData, MessageType::lastFmQuery,
                                            MessageType::lastFmCall,        MessageType::lastFmImage,
                                            MessageType::historyQuery,      MessageType::lockScreenHello};

[[nodiscard]] constexpr std::int32_t rawValue(MessageType type) {
    return static_cast<std::int32_t>(type);
}

/// The type of an identifier; nothing for any number that names none.
[[nodiscard]] constexpr std::optional<MessageType> messageType(std::int32_t rawValue) {
    for (const MessageType type : allMessageTypes)
        if (static_cast<std::int32_t>(type) == rawValue)
            return type;
    return std::nullopt;
}

[[nodiscard]] constexpr bool isQuery(MessageType type) {
    return rawValue(type) >= rawValue(MessageType::lastFmQuery);
}

} // namespace lyrewave
