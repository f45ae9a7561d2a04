#pragma once

#include "Platform/Coding/Json.h"

#include <cstdint>
#include <string_view>

namespace lyrewave {

/// Writes JSON text in a style, one piece at a time, into one buffer. Documents and records are written
/// through it alike, so that the same values give the same bytes whichever way they come. It refuses what
/// no JSON text can hold with `JsonError`; the buffer is then of no use.
///
/// A container is `open`ed, each of its items begun with `beginItem` (an object's then given its `key`),
/// and `close`d.
class JsonWriter {
public:
    /// `sizeHint`: the bytes to make room for at once.
    explicit JsonWriter(const JsonStyle& style, std::size_t sizeHint = 0);

    [[nodiscard]] const JsonStyle& style() const { return style_; }

    /// '{' or '['.
    void open(char bracket);
    void beginItem(bool isFirst);
    /// An object's key, which the writer takes as it stands, and the colon after it.
    void key(std::string_view key);
    /// '}' or ']'.
    void close(char bracket, bool hasItems);

    void null();
    void boolean(bool truth);
    void integer(std::int64_t number);
    /// A whole number is written without a fraction while a double holds it exactly.
    void number(double number);
    void string(std::string_view text);
    /// As a string of Base64 text.
    void base64(ByteView bytes);
    void json(const Json& document);

    [[nodiscard]] Bytes finish() &&;

private:
    void appendNumber(auto number);
    void appendEscape(char character);
    void breakLine();
    void append(std::string_view text);
    void append(char character);
    /// Room for `count` more bytes after the text.
    void makeRoom(std::size_t count);

    static constexpr std::size_t largePiece = 4096;

    const JsonStyle style_;
    const bool isPretty_;
    std::size_t depth_ = 0;
    /// Its whole size is room: the text is its first `size_` bytes.
    Bytes out_;
    std::size_t size_ = 0;
};

} // namespace lyrewave
