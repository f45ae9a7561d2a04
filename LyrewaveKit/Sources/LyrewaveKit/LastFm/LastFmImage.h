#pragma once

#include "Platform/Base/Bytes.h"

#include <string>

namespace lyrewave {

/// One downloaded picture.
struct LastFmImage {
    Bytes data;
    /// In lower case, such as "image/png".
    std::string mimeType;

    bool operator==(const LastFmImage&) const = default;
};

} // namespace lyrewave
