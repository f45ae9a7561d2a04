#pragma once

#include "Platform/Http/WebURL.h"

namespace lyrewave::ArtworkURLSecurity {

/// Whether artwork may be fetched from the URL: https, with a host.
[[nodiscard]] inline bool isAllowed(const WebURL& url) {
    return url.scheme() == "https" && !url.host().empty();
}

} // namespace lyrewave::ArtworkURLSecurity
