#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "Platform/Coding/Json.h"

#include <string>
#include <string_view>
#include <variant>

/// A widget page's listening history: the page object `Lyrewave.history`, whose `info`, `query` and
/// `recent` return promises; the reading of the message it posts; and the answer that settles the promise.
namespace lyrewave::WidgetHistoryBridge {

/// An object literal, installed as `Lyrewave.history`. Each query posts {type: "historyQuery", kind,
/// requestId, args} to the "lyrewave" handler; a valid Date argument travels as its ISO text, an invalid
/// one as "Invalid Date", so that the host refuses it. It rejects with "unavailable" without a handler,
/// with "invalidQuery" for arguments that cannot be posted, and with "timeout" after 15 seconds.
[[nodiscard]] std::string_view script();

/// The page's `kind` and `args` as a query under that identifier, or the failure to send back. Instants
/// are RFC 3339 date-times with a zone; limits whole numbers from 1 to 2^31 - 1; null stands for a missing
/// optional member.
[[nodiscard]] std::variant<HistoryXPCRequest, HistoryQueryFailure> parseRequest(const Json& message,
                                                                                const std::string& requestId);

/// The script that settles the page's promise of that request: with the body's JSON value, or rejecting
/// with the code and message (the code's name when there is none). A body that is not JSON rejects with
/// "unavailable". An identifier that the page no longer holds changes nothing there.
[[nodiscard]] std::string answerScript(const HistoryXPCResponse& response);

} // namespace lyrewave::WidgetHistoryBridge
