/*
 * Wraps an HTTP session in a `send` function that gives requests without a time limit one.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzTransport.h"

#include "Platform/Http/URLError.h"

namespace lyrewave {

ListenBrainzTransport ListenBrainzTransport::session(std::shared_ptr<const HttpSession> session) {
    return {.send = [session](HttpRequest request) -> Task<HttpResponse> {
        if (!request.wholeTimeout)
            request.wholeTimeout = std::chrono::seconds(45);
        HttpResponse response = co_await session->send(std::move(request));
        // An answer that broke off becomes an error, so callers do not judge half a body.
        if (response.end != HttpEnd::complete)
            throw URLError(URLError::badServerResponse);
        co_return response;
    }};
}

} // namespace lyrewave
