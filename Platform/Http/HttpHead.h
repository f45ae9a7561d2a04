#pragma once

#include "Platform/Http/HttpHeaders.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lyrewave {

/// The head of a response, as it arrived.
struct HttpHead {
    int status = 0;
    /// The URL that answered, after any redirects followed.
    std::string url;
    /// The announced length of the body as sent, -1 when unknown.
    std::int64_t contentLength = -1;
    /// The type without its parameters, in lower case.
    std::optional<std::string> mimeType;
    HttpHeaders headers;

    bool operator==(const HttpHead&) const = default;
};

} // namespace lyrewave
