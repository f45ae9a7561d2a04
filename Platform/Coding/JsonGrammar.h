#pragma once

#include "Platform/Coding/Json.h"
#include "Platform/Coding/JsonStrings.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// The one grammar of JSON that every reader here follows, so that a document and a tape of the same text
// accept and refuse alike, with the same error at the same byte. Only the coding layer's sources include it.

namespace lyrewave {

/// A number as the text has it: a signed integer, a whole number above the signed range, or a double.
struct JsonNumber {
    enum class Kind { integer, largeWhole, real };
    Kind kind = Kind::integer;
    std::int64_t integer = 0;
    std::uint64_t largeWhole = 0;
    double real = 0;
};

/// Reads the pieces of a strict RFC 8259 text from a position on. Strings are checked a run at a time
/// rather than a byte at a time, since a message may carry megabytes of Base64 in one string.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text, std::size_t position = 0)
        : text_(text), position_(position) {}

    /// Reads the string whose opening quote is at the position. The characters go to `out`: each plain run
    /// through `append(std::string_view)` and each escaped character through `push_back(char)`.
    template <class Out>
    void readString(Out& out) {
        ++position_;
        for (;;) {
            const std::size_t runStart = position_;
            position_ = JsonStrings::nextStop(text_, position_);
            out.append(text_.substr(runStart, position_ - runStart));
            // A byte that is not UTF-8 fails here, at the first byte of its sequence.
            const char next = peek();
            ++position_;
            if (next == '"')
                return;
            if (next != '\\')
                fail(position_ - 1);
            readEscape(out);
        }
    }

    JsonNumber readNumber() {
        const std::size_t start = position_;
        bool isInteger = true;
        take('-');
        if (!take('0')) {
            if (!isDigit(peek()))
                fail();
            skipDigits();
        }
        if (take('.')) {
            isInteger = false;
            if (!isDigit(peek()))
                fail();
            skipDigits();
        }
        if (take('e') || take('E')) {
            isInteger = false;
            if (!take('+'))
                take('-');
            if (!isDigit(peek()))
                fail();
            skipDigits();
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + position_;
        JsonNumber number;
        if (isInteger) {
            if (const auto [end, error] = std::from_chars(first, last, number.integer); error == std::errc())
                return number;
            if (const auto [end, error] = std::from_chars(first, last, number.largeWhole);
                error == std::errc()) {
                number.kind = JsonNumber::Kind::largeWhole;
                return number;
            }
        }
        number.kind = JsonNumber::Kind::real;
        const auto [end, error] = std::from_chars(first, last, number.real);
        if (error != std::errc() || end != last)
            fail(start);
        return number;
    }

    void skipSpace() {
        while (position_ < text_.size()) {
            const char character = text_[position_];
            if (character != ' ' && character != '\t' && character != '\n' && character != '\r')
                return;
            ++position_;
        }
    }

    void expectWord(std::string_view word) {
        if (text_.substr(position_, word.size()) != word)
            fail();
        position_ += word.size();
    }

    void expect(char character) {
        if (!take(character))
            fail();
    }

    bool take(char character) {
        if (peek() != character)
            return false;
        ++position_;
        return true;
    }

    /// The next character, or NUL at the end, which no valid document has outside a string.
    [[nodiscard]] char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    [[nodiscard]] std::size_t position() const { return position_; }
    [[nodiscard]] std::string_view text() const { return text_; }

    static void checkDepth(std::size_t depth) {
        if (depth > Json::maximumDepth)
            throw JsonError("nested too deeply");
    }

    [[noreturn]] void fail() const { fail(position_); }

    /// Counts bytes from one, as a person reading the message would. The error never quotes the input.
    [[noreturn]] static void fail(std::size_t index) {
        throw JsonError("not valid JSON at byte " + std::to_string(index + 1));
    }

    /// A text that holds a NUL fails before it is read at all.
    static void refuseNul(std::string_view text) {
        if (text.contains('\0'))
            throw JsonError("not valid JSON: holds a NUL byte");
    }

private:
    template <class Out>
    void readEscape(Out& out) {
        const char letter = peek();
        ++position_;
        switch (letter) {
        case '"':
        case '\\':
        case '/':
            out.push_back(letter);
            return;
        case 'b':
            out.push_back('\b');
            return;
        case 'f':
            out.push_back('\f');
            return;
        case 'n':
            out.push_back('\n');
            return;
        case 'r':
            out.push_back('\r');
            return;
        case 't':
            out.push_back('\t');
            return;
        case 'u':
            appendCodePoint(out, readCodePoint());
            return;
        default:
            fail(position_ - 1);
        }
    }

    char32_t readCodePoint() {
        const char32_t first = readHexQuad();
        if (first >= 0xDC00 && first <= 0xDFFF)
            fail(position_ - 1);
        if (first < 0xD800 || first > 0xDBFF)
            return first;
        // A high surrogate must be followed by an escaped low one.
        if (!take('\\') || !take('u'))
            fail();
        const char32_t second = readHexQuad();
        if (second < 0xDC00 || second > 0xDFFF)
            fail(position_ - 1);
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    char32_t readHexQuad() {
        char32_t value = 0;
        for (int digit = 0; digit < 4; ++digit) {
            const char character = peek();
            int nibble = -1;
            if (character >= '0' && character <= '9')
                nibble = character - '0';
            else if (character >= 'a' && character <= 'f')
                nibble = character - 'a' + 10;
            else if (character >= 'A' && character <= 'F')
                nibble = character - 'A' + 10;
            if (nibble < 0)
                fail();
            value = value << 4 | static_cast<char32_t>(nibble);
            ++position_;
        }
        return value;
    }

    template <class Out>
    static void appendCodePoint(Out& out, char32_t point) {
        const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
        if (point < 0x80) {
            out.push_back(byte(point));
        } else if (point < 0x800) {
            out.push_back(byte(0xC0 | point >> 6));
            out.push_back(byte(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            out.push_back(byte(0xE0 | point >> 12));
            out.push_back(byte(0x80 | (point >> 6 & 0x3F)));
            out.push_back(byte(0x80 | (point & 0x3F)));
        } else {
            out.push_back(byte(0xF0 | point >> 18));
            out.push_back(byte(0x80 | (point >> 12 & 0x3F)));
            out.push_back(byte(0x80 | (point >> 6 & 0x3F)));
            out.push_back(byte(0x80 | (point & 0x3F)));
        }
    }

    void skipDigits() {
        while (isDigit(peek()))
            ++position_;
    }

    static bool isDigit(char character) { return character >= '0' && character <= '9'; }

    std::string_view text_;
    std::size_t position_;
};

/// Reads one whole document and hands each value to a builder, which makes of it what it keeps. The builder
/// names `Value`, what a value becomes; `Characters`, which takes a string's characters as `readString`
/// says; and `Key`, what a member's key becomes. It makes them with:
///
///     Characters characters();                            // for the next string
///     Value null();
///     Value boolean(bool truth);
///     Value number(const JsonNumber& number);
///     Value string(Characters&& characters, std::string_view raw);   // raw: the text between the quotes
///     Value beginArray();
///     void addElement(Value& array, Value&& element);
///     void endArray(Value& array);
///     Value beginObject();
///     Key key(Characters&& characters, std::string_view raw);        // before the member is read
///     void addMember(Value& object, Key&& key, Value&& member);
///     void endObject(Value& object);
template <class Builder>
class JsonGrammar : JsonScanner {
public:
    JsonGrammar(std::string_view text, Builder& builder) : JsonScanner(text), builder_(builder) {}

    typename Builder::Value document() {
        skipSpace();
        typename Builder::Value value = readValue(0);
        skipSpace();
        if (position() != text().size())
            fail();
        return value;
    }

private:
    using Value = typename Builder::Value;

    Value readValue(std::size_t depth) {
        switch (peek()) {
        case '{':
            return readObject(depth + 1);
        case '[':
            return readArray(depth + 1);
        case '"': {
            const std::size_t quote = position();
            typename Builder::Characters characters = builder_.characters();
            readString(characters);
            return builder_.string(std::move(characters), between(quote));
        }
        case 't':
            expectWord("true");
            return builder_.boolean(true);
        case 'f':
            expectWord("false");
            return builder_.boolean(false);
        case 'n':
            expectWord("null");
            return builder_.null();
        default:
            return builder_.number(readNumber());
        }
    }

    Value readObject(std::size_t depth) {
        checkDepth(depth);
        take('{');
        // Each return names the one value, which is so made where the caller keeps it.
        Value object = builder_.beginObject();
        skipSpace();
        if (take('}')) {
            builder_.endObject(object);
            return object;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"')
                fail();
            const std::size_t quote = position();
            typename Builder::Characters characters = builder_.characters();
            readString(characters);
            typename Builder::Key key = builder_.key(std::move(characters), between(quote));
            skipSpace();
            expect(':');
            skipSpace();
            builder_.addMember(object, std::move(key), readValue(depth));
            skipSpace();
            if (take('}')) {
                builder_.endObject(object);
                return object;
            }
            expect(',');
        }
    }

    Value readArray(std::size_t depth) {
        checkDepth(depth);
        take('[');
        Value array = builder_.beginArray();
        skipSpace();
        if (take(']')) {
            builder_.endArray(array);
            return array;
        }
        for (;;) {
            skipSpace();
            builder_.addElement(array, readValue(depth));
            skipSpace();
            if (take(']')) {
                builder_.endArray(array);
                return array;
            }
            expect(',');
        }
    }

    /// The text between the quote there and the one just read.
    [[nodiscard]] std::string_view between(std::size_t quote) const {
        return text().substr(quote + 1, position() - quote - 2);
    }

    Builder& builder_;
};

} // namespace lyrewave
