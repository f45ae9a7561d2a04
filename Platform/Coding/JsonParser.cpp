#include "Platform/Coding/Json.h"
#include "Platform/Coding/JsonStrings.h"

#include <charconv>
#include <system_error>

namespace lyrewave {
namespace {

/// A strict reader of RFC 8259 JSON. Strings are checked and copied a run at a time rather than a byte at a
/// time, since a message may carry megabytes of Base64 in one string.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json document() {
        skipSpace();
        Json value = readValue(0);
        skipSpace();
        if (position_ != text_.size())
            fail();
        return value;
    }

private:
    Json readValue(std::size_t depth) {
        switch (peek()) {
        case '{':
            return readObject(depth + 1);
        case '[':
            return readArray(depth + 1);
        case '"':
            return readString();
        case 't':
            expectWord("true");
            return true;
        case 'f':
            expectWord("false");
            return false;
        case 'n':
            expectWord("null");
            return nullptr;
        default:
            return readNumber();
        }
    }

    Json readObject(std::size_t depth) {
        checkDepth(depth);
        ++position_;
        Json::Object members;
        skipSpace();
        if (take('}'))
            return members;
        for (;;) {
            skipSpace();
            if (peek() != '"')
                fail();
            std::string key = readString();
            skipSpace();
            expect(':');
            skipSpace();
            // Of members with one name the last counts.
            members.insert_or_assign(std::move(key), readValue(depth));
            skipSpace();
            if (take('}'))
                return members;
            expect(',');
        }
    }

    Json readArray(std::size_t depth) {
        checkDepth(depth);
        ++position_;
        Json::Array elements;
        skipSpace();
        if (take(']'))
            return elements;
        for (;;) {
            skipSpace();
            elements.push_back(readValue(depth));
            skipSpace();
            if (take(']'))
                return elements;
            expect(',');
        }
    }

    std::string readString() {
        ++position_;
        std::string result;
        for (;;) {
            const std::size_t runStart = position_;
            position_ = JsonStrings::nextStop(text_, position_);
            result.append(text_.substr(runStart, position_ - runStart));
            // A byte that is not UTF-8 fails here, at the first byte of its sequence.
            const char next = peek();
            ++position_;
            if (next == '"')
                return result;
            if (next != '\\')
                fail(position_ - 1);
            readEscape(result);
        }
    }

    void readEscape(std::string& result) {
        const char letter = peek();
        ++position_;
        switch (letter) {
        case '"':
        case '\\':
        case '/':
            result += letter;
            return;
        case 'b':
            result += '\b';
            return;
        case 'f':
            result += '\f';
            return;
        case 'n':
            result += '\n';
            return;
        case 'r':
            result += '\r';
            return;
        case 't':
            result += '\t';
            return;
        case 'u':
            appendCodePoint(result, readCodePoint());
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

    static void appendCodePoint(std::string& result, char32_t point) {
        const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
        if (point < 0x80) {
            result += byte(point);
        } else if (point < 0x800) {
            result += byte(0xC0 | point >> 6);
            result += byte(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            result += byte(0xE0 | point >> 12);
            result += byte(0x80 | (point >> 6 & 0x3F));
            result += byte(0x80 | (point & 0x3F));
        } else {
            result += byte(0xF0 | point >> 18);
            result += byte(0x80 | (point >> 12 & 0x3F));
            result += byte(0x80 | (point >> 6 & 0x3F));
            result += byte(0x80 | (point & 0x3F));
        }
    }

    Json readNumber() {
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
        if (isInteger) {
            std::int64_t integer = 0;
            if (const auto [end, error] = std::from_chars(first, last, integer); error == std::errc())
                return integer;
            std::uint64_t large = 0;
            if (const auto [end, error] = std::from_chars(first, last, large); error == std::errc())
                return Json::largeWhole(large);
        }
        double number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || end != last)
            fail(start);
        return number;
    }

    void skipDigits() {
        while (isDigit(peek()))
            ++position_;
    }

    static bool isDigit(char character) { return character >= '0' && character <= '9'; }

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

    static void checkDepth(std::size_t depth) {
        if (depth > Json::maximumDepth)
            throw JsonError("nested too deeply");
    }

    [[noreturn]] void fail() const { fail(position_); }

    /// Counts bytes from one, as a person reading the message would. The error never quotes the input.
    [[noreturn]] static void fail(std::size_t index) {
        throw JsonError("not valid JSON at byte " + std::to_string(index + 1));
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace

Json Json::parse(ByteView text) {
    const std::string_view characters = asText(text);
    if (characters.contains('\0'))
        throw JsonError("not valid JSON: holds a NUL byte");
    return Parser(characters).document();
}

} // namespace lyrewave
