#pragma once

#include "LyrewaveKit/MessagePort/MainPortMessages.h"
#include "LyrewaveKit/Widget/Data/WidgetPayload.h"

/// What the widget runtime asks of the main port. Its pulls wait 1 s to send and 2 s for the answer.
namespace lyrewave::WidgetMessages {

/// The widget data: an empty request, answered with the JSON of a `WidgetPayload`.
inline constexpr ImmediateMessage<WidgetPayload> widgetData{
    .type = MessageType::requestWidgetData,
    .write = [](const WidgetPayload& payload) { return XPCCodableHelpers::encode(payload); },
    .read = [](ByteView json) { return XPCCodableHelpers::decode<WidgetPayload>(json); },
    .sendTimeout = 1s,
    .receiveTimeout = 2s};

/// The main port's own state request, waited for longer.
inline constexpr ImmediateMessage<LyrewavePlayerState> statePull = [] {
    auto message = MainPortMessages::requestState;
    message.receiveTimeout = 2s;
    return message;
}();

/// Player commands are the main port's own.
inline constexpr auto command = MainPortMessages::performAction;

} // namespace lyrewave::WidgetMessages
