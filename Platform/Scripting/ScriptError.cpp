/*
 * Builds the text that `what()` returns from the number and the message, and keeps both for
 * callers.
 */
#include "Platform/Scripting/ScriptError.h"

namespace lyrewave {

namespace {

std::string describe(const std::optional<std::int64_t>& number, const std::string& message) {
    std::string text = "{";
    // Without a number the text is just "{message = ...}".
    if (number)
        text += "number = " + std::to_string(*number) + "; ";
    return text + "message = " + message + "}";
}

} // namespace

// The base class is initialised first, so `describe` reads the message before it is moved into the
// member.
ScriptError::ScriptError(std::optional<std::int64_t> number, std::string message)
    : std::runtime_error(describe(number, message)), number_(number), message_(std::move(message)) {}

} // namespace lyrewave
