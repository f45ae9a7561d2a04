#pragma once

#include <string_view>

/// Script pieces that the page bridges share.
namespace lyrewave::BridgeToken {

/// An expression of 8 base-36 digits, drawn anew in each document, so that an answer meant for an earlier
/// document names no request of a later one.
inline constexpr std::string_view expression =
    "(function () { var token = ''; for (var i = 0; i < 8; i++) token += Math.floor(Math.random() * 36)"
    ".toString(36); return token; })()";

/// A function expression of a code and a message: the `Error` that a bridge rejects with, whose message is
/// the code when the message is empty, and whose `code` holds the code.
inline constexpr std::string_view errorFunction =
    "function (code, message) { var error = new Error(message || code); error.code = code; return error; }";

} // namespace lyrewave::BridgeToken
