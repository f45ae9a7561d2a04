#pragma once

#include "Platform/Coding/Coding.h"

/// The JSON form of film scripts: a record's fields in the order it lists them, every required field
/// present and not null (`JsonError::kind` tells a missing key from a null and from a wrong type), unknown
/// keys ignored, and an enumeration with payloads an object of exactly one case key.
namespace lyrewave::FilmJson {

inline constexpr JsonEncoder encoder{.keys = JsonKeyOrder::added};

template <class T>
[[nodiscard]] Bytes encode(const T& value, JsonLayout layout = JsonLayout::compact) {
    JsonEncoder laidOut = encoder;
    laidOut.layout = layout;
    return laidOut.encode(value);
}

template <class T>
[[nodiscard]] T decode(ByteView text) {
    return JsonDecoder{}.decode<T>(text);
}

} // namespace lyrewave::FilmJson
