#pragma once

#include "Platform/Coding/Coding.h"

#include <optional>

/// XPC is the family's word for its inter-process messages; here they are JSON over the Unix socket of
/// docs/protocol.md.
/// The one encoder and decoder of every message-port payload: dates as ISO 8601 in whole seconds, so
/// that a date loses its fraction when it crosses. Decoding takes any bytes, well-formed or not, and
/// gives nothing rather than a partial value.
namespace lyrewave::XPCCodableHelpers {

[[nodiscard]] const JsonEncoder& encoder();
[[nodiscard]] const JsonDecoder& decoder();

/// Nothing when the value cannot be written, such as a position that is not finite.
template <class T>
[[nodiscard]] std::optional<Bytes> encode(const T& value) {
    return encoder().tryEncode(value);
}

template <class T>
[[nodiscard]] std::optional<T> decode(ByteView json) {
    return decoder().tryDecode<T>(json);
}

} // namespace lyrewave::XPCCodableHelpers
