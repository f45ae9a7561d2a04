#pragma once

#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace lyrewave {

/// Four characters as one number, as type codes are written: 'PNGf'.
[[nodiscard]] constexpr std::uint32_t fourCharacterCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

/// Bytes that a script answers with, and what kind of data they are.
struct ScriptBytes {
    Bytes data;
    std::uint32_t typeCode = fourCharacterCode("rdat");

    bool operator==(const ScriptBytes&) const = default;
};

/// What a script gives back: a text, an integer, a real, a truth value or typed bytes. It answers only in
/// its own type; every other reading gives 0, false or nothing, as a reply of another type would.
struct ScriptReply {
    using Content = std::variant<std::string, std::int32_t, double, bool, ScriptBytes>;

    Content content;

    [[nodiscard]] std::optional<std::string> stringValue() const;
    [[nodiscard]] std::int32_t int32Value() const;
    [[nodiscard]] double doubleValue() const;
    [[nodiscard]] bool booleanValue() const;
    /// The bytes of a bytes reply, else none.
    [[nodiscard]] Bytes data() const;
    /// 'utxt', 'long', 'doub', 'bool' or the bytes' own code.
    [[nodiscard]] std::uint32_t descriptorType() const;

    bool operator==(const ScriptReply&) const = default;
};

} // namespace lyrewave
