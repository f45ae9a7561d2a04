/*
 * Builds the message and lets `std::system_error` append the error code's own text to it.
 */
#include "Platform/Files/FileError.h"

#include <fmt/core.h>

namespace lyrewave {

FileError::FileError(std::string_view verb, const Path& path, std::error_code code)
    : std::system_error(code, fmt::format("Couldn't {} “{}”", verb, path.native())) {}

} // namespace lyrewave
