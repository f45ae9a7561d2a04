/*
 * Defines three query messages as constants: a typed query, a page's API call and a page's image
 * load. Each ties a request type to a reply type, a message type, a log label, two timeouts and
 * the answers the client makes up itself when no reply can be had. The typed query then yields an
 * empty optional, whatever the reason; the other two share one template of answers that yields a
 * failed response naming the cause.
 */
#pragma once

#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmImageRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/LastFm/LastFmXPCRequest.h"
#include "LyrewaveKit/LastFm/LastFmXPCResponse.h"
#include "LyrewaveKit/MessagePort/PortMessage.h"

/// Last.fm reads relayed to the main app, which holds the session, over the query ports.
namespace lyrewave::LastFmMessages {

/// A typed query. Wherever the main app gives no answer, the client has none either.
inline constexpr QueryMessage<LastFmXPCRequest, LastFmXPCResponse, std::optional<LastFmXPCResponse>> query{
    .type = MessageType::lastFmQuery,
    .label = "Last.fm query",
    .receiveTimeout = 10s,
    .answerTimeout = 12s,
    .client = {
        .notSent = [](const LastFmXPCRequest&) { return std::optional<LastFmXPCResponse>(); },
        .expiredInQueue = [](const LastFmXPCRequest&) { return std::optional<LastFmXPCResponse>(); },
        .failed = [](const LastFmXPCRequest&, std::int32_t) { return std::optional<LastFmXPCResponse>(); },
        .unanswered = [](const LastFmXPCRequest&) { return std::optional<LastFmXPCResponse>(); },
        .unencodable = [](const LastFmXPCRequest&) { return std::optional<LastFmXPCResponse>(); }},
    .server = {}};

/// A page's call or image load: the client answers every failure as a failed passthrough.
template <class Request>
inline constexpr typename QueryMessage<Request, LastFmPassthroughResponse>::ClientAnswers passthroughAnswers{
    .notSent =
        [](const Request& request) {
            // The request's own id goes into each made-up response, so the requester can match it
            // as it would a real reply.
            return LastFmPassthroughResponse::failure(
                request.requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
        },
    .expiredInQueue =
        [](const Request& request) {
            // Reported as a timeout, unlike a request that could not be sent, which counts as a
            // network failure.
            return LastFmPassthroughResponse::failure(request.requestId, LastFmPassthroughError::timeout());
        },
    .failed =
        [](const Request& request, std::int32_t status) {
            // Keeps the status, which the typed query's `failed` answer drops.
            return LastFmPassthroughResponse::transportFailure(request.requestId, status);
        },
    .unanswered =
        [](const Request& request) {
            // This case comes with no status, so 0 is passed in its place.
            return LastFmPassthroughResponse::transportFailure(request.requestId, 0);
        },
    .unencodable =
        [](const Request& request) {
            // Gives the same error as `notSent`, so the page can't tell the two cases apart.
            return LastFmPassthroughResponse::failure(
                request.requestId, LastFmPassthroughError::network("Lyrewave isn't reachable."));
        }};

// `passthroughAnswers` must be instantiated with this message's own request type, as its lambdas
// take that type and read its `requestId`.
inline constexpr QueryMessage<LastFmCallRequest, LastFmPassthroughResponse> call{
    .type = MessageType::lastFmCall,
    .label = "Last.fm call",
    .receiveTimeout = 10s,
    .answerTimeout = 12s,
    .client = passthroughAnswers<LastFmCallRequest>,
    .server = {}};

// Differs from `call` in request type, message type and label; timeouts and failure answers are
// the same.
inline constexpr QueryMessage<LastFmImageRequest, LastFmPassthroughResponse> image{
    .type = MessageType::lastFmImage,
    .label = "Last.fm image",
    .receiveTimeout = 10s,
    .answerTimeout = 12s,
    .client = passthroughAnswers<LastFmImageRequest>,
    .server = {}};

} // namespace lyrewave::LastFmMessages
