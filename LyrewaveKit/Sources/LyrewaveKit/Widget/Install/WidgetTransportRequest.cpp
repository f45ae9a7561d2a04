/*
 * Builds the request from a parsed https address and puts its limits in place, so that redirects
 * and response heads are judged while the transfer runs.
 */
#include "LyrewaveKit/Widget/Install/WidgetTransportRequest.h"

#include "LyrewaveKit/Widget/Install/WidgetTransportOriginPolicy.h"

namespace lyrewave::WidgetTransportRequest {

std::optional<HttpRequest> get(std::string_view address, std::uint64_t sizeLimit, Duration idleTimeout) {
    auto url = WebURL::parse(address);
    if (!url || url->scheme() != "https")
        return std::nullopt;
    HttpRequest request(*url);
    request.idleTimeout = idleTimeout;
    request.connectTimeout = idleTimeout;
    request.maxRedirects = maxRedirects;
    // The address is moved from here, so the request must be built from it earlier.
    request.allowsRedirect = WidgetTransportOriginPolicy::redirectsWithin(std::move(*url));
    request.onHead = [sizeLimit](const HttpHead& head) {
        return head.status == 200 ? HttpBodyVerdict::upTo(sizeLimit) : HttpBodyVerdict::refuse();
    };
    return request;
}

} // namespace lyrewave::WidgetTransportRequest
