/*
 * Describes the history query as one constant: its message type, its time limits and the responses
 * that stand in when no real answer comes. Those built from a request are failures that carry its
 * `requestId`, so the asker can tell which question failed.
 */
#pragma once

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/History/HistoryXPCResponse.h"
#include "LyrewaveKit/MessagePort/PortMessage.h"

/// Listening-history questions to the main app, which owns the history, over the query ports.
namespace lyrewave::HistoryMessages {

// The answerer's 8 seconds lie below the asker's 10, which leaves two seconds for the `late`
// failure to arrive; raising one limit means checking the other.
inline constexpr QueryMessage<HistoryXPCRequest, HistoryXPCResponse> query{
    .type = MessageType::historyQuery,
    .label = "History query",
    .receiveTimeout = 10s,
    .answerTimeout = 8s,
    .client = {
        .notSent =
            [](const HistoryXPCRequest& request) {
                return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                   "Lyrewave is not reachable");
            },
        .expiredInQueue =
            [](const HistoryXPCRequest& request) {
                return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::timeout,
                                                   "Lyrewave did not answer in time");
            },
        .failed =
            [](const HistoryXPCRequest& request, std::int32_t status) {
                // The status decides the code: -1 or -2 becomes `timeout`, any other value
                // `unavailable`.
                return HistoryXPCResponse::transportFailure(request.requestId, status);
            },
        .unanswered =
            [](const HistoryXPCRequest& request) {
                return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                   "Lyrewave did not answer the request");
            },
        .unencodable =
            [](const HistoryXPCRequest& request) {
                return HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                   "Could not send the request to Lyrewave");
            }},
    .server = {.undecodable = nullptr,
               .undecodableLine = "History query dropped: undecodable request",
               .unhandled =
                   [](const HistoryXPCRequest& request) {
                       // Unlike an undecodable request, which has no fallback response and only a
                       // log line, this one was decoded, so its identifier can be echoed.
                       return std::optional(
                           HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::unavailable,
                                                       "Listening history is not available"));
                   },
               .late =
                   [](const HistoryXPCRequest& request) {
                       return std::optional(
                           HistoryXPCResponse::failure(request.requestId, HistoryQueryErrorCode::timeout,
                                                       "Listening history did not answer in time"));
                   }}};

} // namespace lyrewave::HistoryMessages
