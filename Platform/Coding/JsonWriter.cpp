/*
 * Builds JSON text in a buffer that is kept larger than the text, with `size_` marking where the
 * text ends. Small pieces are copied into room already made, large ones may be added at the
 * buffer's end, and `finish` cuts off what is left over. Commas, line breaks and indentation come
 * from the calls that open, begin and close items, so the caller has to pair these correctly;
 * `json` does so itself as it descends through a document.
 */
#include "Platform/Coding/JsonWriter.h"

#include "Platform/Coding/Base64.h"
#include "Platform/Coding/JsonStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace lyrewave {

JsonWriter::JsonWriter(const JsonStyle& style, std::size_t sizeHint)
    : style_(style), isPretty_(style.layout == JsonLayout::pretty) {
    // Sets only the capacity. The size stays 0, and `makeRoom` raises it step by step.
    out_.reserve(sizeHint);
}

Bytes JsonWriter::finish() && {
    // Drops the unused room, which would otherwise follow the text as zero bytes.
    out_.resize(size_);
    return std::move(out_);
}

void JsonWriter::open(char bracket) {
    append(bracket);
    // Raised after the bracket, so that the items are indented one step further. The line break is
    // left to `beginItem`, which lets an empty container stay `[]`.
    ++depth_;
}

void JsonWriter::beginItem(bool isFirst) {
    if (!isFirst)
        append(',');
    breakLine();
}

void JsonWriter::key(std::string_view key) {
    // A key is escaped and checked for UTF-8 just as a string value is.
    string(key);
    append(isPretty_ ? ": " : ":");
}

void JsonWriter::close(char bracket, bool hasItems) {
    // Lowered before the line break, so that the closing bracket is indented as the line that
    // opened the container.
    --depth_;
    if (hasItems)
        breakLine();
    append(bracket);
}

void JsonWriter::null() {
    append("null");
}

void JsonWriter::boolean(bool truth) {
    append(truth ? "true" : "false");
}

void JsonWriter::integer(std::int64_t number) {
    appendNumber(number);
}

void JsonWriter::number(double number) {
    // Without this, `to_chars` would write `inf` or `nan`, which are not JSON.
    if (!std::isfinite(number))
        throw JsonError("a number is not finite");
    // The shortest form of 100000 would be 1e+05, which a strict reader refuses for an integer.
    if (number == std::trunc(number) && std::abs(number) < 0x1p53)
        appendNumber(static_cast<std::int64_t>(number));
    else
        appendNumber(number);
}

void JsonWriter::string(std::string_view text) {
    const JsonStrings::Stops stops{.slash = style_.escapesSlashes,
                                   .lineSeparators = style_.escapesLineSeparators};
    append('"');
    for (std::size_t run = 0;;) {
        // Each round copies the run before a stop and then writes the stop itself. For `a"b` the
        // first stop is 1: `a` and `\"` are written and the run goes on at 2, where the next stop
        // is 3, the size, so `b` ends the string.
        const std::size_t stop = JsonStrings::nextStop(text, run, stops);
        append(text.substr(run, stop - run));
        if (stop == text.size())
            break;
        const char character = text[stop];
        run = stop + 1;
        // The cast matters where `char` is signed, as bytes from 0x80 up would be negative and
        // pass as ASCII. Beyond ASCII, `nextStop` halts only at an ill-formed sequence, of length
        // 0, or at a line separator, of length 3, so the length alone tells them apart.
        if (static_cast<unsigned char>(character) < 0x80) {
            if (character == '/')
                append("\\/");
            else
                appendEscape(character);
        } else if (JsonStrings::sequenceLength(text, stop) == 3) {
            // U+2028 or U+2029, E2 80 A8 or E2 80 A9.
            append(text[stop + 2] == '\xA8' ? "\\u2028" : "\\u2029");
            run = stop + 3;
        } else {
            throw JsonError("a string is not valid UTF-8");
        }
    }
    append('"');
}

void JsonWriter::base64(ByteView bytes) {
    // Its alphabet holds "/".
    if (style_.escapesSlashes)
        return string(Base64::encode(bytes));
    const std::size_t size = Base64::encodedSize(bytes.size());
    // Counts both quotes, so that the buffer does not move between here and the end of the string.
    makeRoom(size + 2);
    append('"');
    Base64::encodeInto(bytes, reinterpret_cast<char*>(out_.data() + size_));
    size_ += size;
    append('"');
}

void JsonWriter::json(const Json& document) {
    // Asked first, as the visit below has no branch for an unsigned number, and a double could not
    // hold each of these exactly.
    if (const auto whole = document.exactLargeWhole()) {
        appendNumber(*whole);
        return;
    }
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Value, std::nullptr_t>) {
                null();
            } else if constexpr (std::same_as<Value, bool>) {
                boolean(value);
            } else if constexpr (std::same_as<Value, std::int64_t>) {
                integer(value);
            } else if constexpr (std::same_as<Value, double>) {
                number(value);
            } else if constexpr (std::same_as<Value, std::string>) {
                string(value);
            } else if constexpr (std::same_as<Value, Json::Array>) {
                open('[');
                for (bool isFirst = true; const Json& element : value) {
                    beginItem(std::exchange(isFirst, false));
                    json(element);
                }
                close(']', !value.empty());
            } else {
                // `mutable` lets the lambda keep its own `isFirst` from one member to the next,
                // whichever loop calls it.
                auto writeMember = [this, isFirst = true](const std::string& key,
                                                          const Json& member) mutable {
                    beginItem(std::exchange(isFirst, false));
                    this->key(key);
                    json(member);
                };
                open('{');
                if (style_.keys == JsonKeyOrder::sorted)
                    for (const auto& [key, member] : value)
                        writeMember(key, member);
                else
                    for (const std::string& key : value.keysInOrder())
                        writeMember(key, value.find(key)->second);
                close('}', !value.empty());
            }
        },
        document.value());
}

void JsonWriter::appendNumber(auto number) {
    // Enough for the longest results, 20 characters for a 64-bit integer and 24 for a double in
    // its shortest form, so the error code of `to_chars` is not looked at.
    std::array<char, 32> digits{};
    append({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr});
}

void JsonWriter::appendEscape(char character) {
    constexpr std::string_view named = "\"\\\b\f\n\r\t";
    constexpr std::string_view letters = "\"\\bfnrt";
    constexpr std::string_view hexadecimal = "0123456789abcdef";
    if (const auto index = named.find(character); index != std::string_view::npos)
        append(std::string{'\\', letters[index]});
    else
        append(std::string{'\\', 'u', '0', '0', hexadecimal[character >> 4], hexadecimal[character & 15]});
}

void JsonWriter::breakLine() {
    if (!isPretty_)
        return;
    // One byte for the line feed and two spaces for each level: 5 bytes at depth 2.
    makeRoom(1 + 2 * depth_);
    out_[size_++] = '\n';
    std::memset(out_.data() + size_, ' ', 2 * depth_);
    size_ += 2 * depth_;
}

void JsonWriter::append(std::string_view text) {
    if (text.empty())
        return;
    // A large piece is copied in as it is, where room made for it would be cleared first.
    if (text.size() >= largePiece && out_.size() - size_ < text.size()) {
        // Cuts the buffer down to the text, so that `insert` adds right after it. The capacity
        // remains, and when it is too small the new one has a large piece to spare for what
        // follows.
        out_.resize(size_);
        if (out_.capacity() - size_ < text.size())
            out_.reserve(size_ + text.size() + largePiece);
        const ByteView bytes = asBytes(text);
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        size_ = out_.size();
        return;
    }
    makeRoom(text.size());
    std::memcpy(out_.data() + size_, text.data(), text.size());
    size_ += text.size();
}

void JsonWriter::append(char character) {
    makeRoom(1);
    out_[size_++] = static_cast<std::uint8_t>(character);
}

// May move the buffer, so a pointer into it has to be taken afterwards.
void JsonWriter::makeRoom(std::size_t count) {
    if (out_.size() - size_ >= count) [[likely]]
        return;
    // Room is cleared as it is made: twice as much as there is, but no more than was reserved; past that, at
    // least a large piece more than is needed, so that what follows a piece that moved the buffer does not
    // move it again.
    const std::size_t needed = size_ + count;
    // With a capacity of 1000 and an empty buffer, one byte makes the size 64, and later calls
    // 192, 448, 960 and then 1000. The 1001st byte goes past the capacity and asks for the larger
    // of 5097 and 2000.
    const std::size_t room = needed <= out_.capacity()
                                 ? std::min(out_.capacity(), std::max(needed, 2 * out_.size() + 64))
                                 : std::max(needed + largePiece, 2 * out_.capacity());
    out_.resize(room);
}

} // namespace lyrewave
