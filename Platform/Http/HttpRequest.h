#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Http/HttpHead.h"
#include "Platform/Http/HttpHeaders.h"
#include "Platform/Http/WebURL.h"

#include <functional>
#include <optional>
#include <string>

namespace lyrewave {

/// What the caller lets a response bring, decided on its head.
struct HttpBodyVerdict {
    /// False ends the transfer before any byte of the body.
    bool isAccepted = true;
    /// Decoded bytes at most. An announced length above it ends the transfer at the head; otherwise the
    /// transfer ends at the first byte past it.
    std::optional<std::uint64_t> limit;

    [[nodiscard]] static HttpBodyVerdict whole() { return {}; }
    [[nodiscard]] static HttpBodyVerdict upTo(std::uint64_t limit) { return {true, limit}; }
    [[nodiscard]] static HttpBodyVerdict refuse() { return {false, std::nullopt}; }
};

/// One transfer: https only, for the request and for every redirect.
struct HttpRequest {
    explicit HttpRequest(WebURL url) : url(std::move(url)) {}

    /// "GET" fetches; any other method is sent as it stands, with `body`.
    std::string method = "GET";
    WebURL url;
    /// An `Authorization` or `Cookie` field here goes to the first scheme, host and port only, never after a
    /// redirect to another.
    HttpHeaders headers;
    Bytes body;

    /// Ends the transfer when no byte has moved either way for this long, give or take a second.
    std::optional<Duration> idleTimeout;
    std::optional<Duration> connectTimeout;
    /// Ends the transfer when it has lasted this long in all.
    std::optional<Duration> wholeTimeout;

    /// Redirects followed at most; one more fails with `httpTooManyRedirects`.
    int maxRedirects = 20;

    /// Asked with the target of each redirect before it is followed: any 3xx answer but 304 that names a
    /// `Location`, which is resolved against the URL that answered. False ends the transfer with the
    /// redirect's own head, and the target is never contacted. A `Location` that cannot be read fails with
    /// `badURL` unasked; a target allowed that is not https fails with `unsupportedURL`. Runs on the
    /// session's thread, and must not block. Without it every https redirect is followed.
    ///
    /// Followed, 303 turns the request into a GET (a HEAD stays one), and so do 301 and 302 a POST, without
    /// its body and the fields that describe it; the others keep method and body. A redirect's own body is
    /// never kept, and no more than a few KiB of it is read. The idle and connect limits hold on every hop,
    /// the whole limit for all of them together.
    std::function<bool(const WebURL& target)> allowsRedirect;
    /// Asked with the head of the final response, before its body; runs like `allowsRedirect`. Without it
    /// the whole body is taken.
    std::function<HttpBodyVerdict(const HttpHead& head)> onHead;
};

} // namespace lyrewave
