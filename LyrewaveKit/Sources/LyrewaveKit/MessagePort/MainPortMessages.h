#pragma once

#include "LyrewaveKit/MessagePort/PortMessage.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <algorithm>

/// The messages of the main port: the player state and the commands that the client itself sends.
namespace lyrewave::MainPortMessages {

inline constexpr ImmediateMessage<LyrewavePlayerState> requestState{
    .type = MessageType::requestState,
    .write = [](const LyrewavePlayerState& state) { return XPCCodableHelpers::encode(state); },
    .read = [](ByteView json) { return XPCCodableHelpers::decode<LyrewavePlayerState>(json); },
    .sendTimeout = 1s,
    .receiveTimeout = 1s};

inline constexpr CommandMessage<LyrewaveAction> performAction{
    .type = MessageType::performAction,
    .write = [](LyrewaveAction action) { return static_cast<std::uint8_t>(action); },
    .read = [](std::uint8_t byte) { return fromRawValue<LyrewaveAction>(byte); },
    .sendTimeout = 1s};

/// The number, clamped to 0 ... 255, as one byte.
constexpr std::uint8_t clampedByte(std::int64_t number) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(number, 0, 255));
}

inline constexpr CommandMessage<std::int64_t> setVolume{
    .type = MessageType::setVolume,
    .write = clampedByte,
    .read = [](std::uint8_t byte) { return std::optional<std::int64_t>(byte); },
    .sendTimeout = 1s};

inline constexpr CommandMessage<std::int64_t> setRating{
    .type = MessageType::setRating,
    .write = clampedByte,
    .read = [](std::uint8_t byte) { return std::optional<std::int64_t>(byte); },
    .sendTimeout = 1s};

// The widget data (requestWidgetData) is the widget runtime's: Widget/Data/WidgetMessages.h.

} // namespace lyrewave::MainPortMessages
