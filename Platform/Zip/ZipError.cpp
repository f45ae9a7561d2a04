/*
 * Turns a libzip error code into an exception, copying libzip's text into the message before the
 * error that owns it is finalised.
 */
#include "Platform/Zip/ZipError.h"

#include <string>

#include <zip.h>

namespace lyrewave {
namespace {

std::string describe(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = std::string("Couldn't read a ZIP archive: ") + zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipError::ZipError(int code) : std::runtime_error(describe(code)), code_(code) {}

} // namespace lyrewave
