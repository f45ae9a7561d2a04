// The Base64 codec and the JSON string paths pass long runs in wide steps; these tests hold them to plain
// implementations that take one byte at a time, byte for byte and error for error, over random payloads of
// every length up to 4 KiB and a few large ones.

#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Coding/Json.h"

#include <gmock/gmock.h>

#include <array>
#include <random>
#include <variant>

namespace lyrewave::test {
namespace {

namespace Plain {

// A character's position is its six-bit value, from 0 for "A" to 63 for "/". The encoder indexes
// this text and the decoder searches it, so the order must not change.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs up to three bytes into 24 bits and reads them back as four places of six. A group of
// `count` bytes fills count + 1 places and the rest become "=". The single byte 0x4D gives the
// values 19 and 16, so "TQ==".
std::string base64(ByteView bytes) {
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - index);
        std::uint32_t bits = 0;
        // Bytes missing from the last group count as zero, which keeps the first byte at the top
        // of the 24 bits.
        for (std::size_t offset = 0; offset < 3; ++offset)
            bits = bits << 8 | (offset < count ? bytes[index + offset] : 0);
        for (std::size_t place = 0; place < 4; ++place)
            text += place <= count ? alphabet[bits >> (18 - 6 * place) & 63] : '=';
    }
    return text;
}

std::optional<Bytes> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // At most two trailing "=" count as padding. Any other is looked up in the alphabet like a
    // character, is not found there and refuses the text.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    Bytes bytes;
    for (std::size_t index = 0; index < text.size(); index += 4) {
        const bool isLast = index + 4 == text.size();
        std::uint32_t bits = 0;
        for (std::size_t place = 0; place < 4; ++place) {
            const bool isPadding = isLast && place >= 4 - padding;
            const std::size_t value = isPadding ? 0 : alphabet.find(text[index + place]);
            if (value == std::string_view::npos)
                return std::nullopt;
            bits = bits << 6 | static_cast<std::uint32_t>(value);
        }
        // With two "=" one byte is left and the low 16 bits must be zero: "QQ==" gives 0x410000
        // and passes, "QR==" gives 0x411000 and is refused. A full group has an empty mask, so
        // this check cannot refuse it.
        const std::size_t count = isLast ? 3 - padding : 3;
        // Bits that no byte uses must be zero.
        if ((bits & ((1U << (8 * (3 - count))) - 1)) != 0)
            return std::nullopt;
        for (std::size_t offset = 0; offset < count; ++offset)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * offset)));
    }
    return bytes;
}

/// The text as a JSON string, or the writer's error.
std::string jsonString(std::string_view text, const JsonStyle& style) {
    // The test compares this text with the message of the JsonError, so the two must agree word
    // for word. Past this check the loop may copy bytes from 0x80 up without looking at them.
    if (!Text::isValidUTF8(text))
        return "$: a string is not valid UTF-8";
    std::string json = "\"";
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        const std::string_view rest = text.substr(index);
        if (byte == '"' || byte == '\\') {
            json += {'\\', static_cast<char>(byte)};
        } else if (byte < 0x20) {
            constexpr std::string_view named = "\b\f\n\r\t";
            constexpr std::string_view letters = "bfnrt";
            constexpr std::string_view hexadecimal = "0123456789abcdef";
            const std::size_t found = named.find(static_cast<char>(byte));
            json += found != std::string_view::npos
                        ? std::string{'\\', letters[found]}
                        : std::string{'\\', 'u', '0', '0', hexadecimal[byte >> 4], hexadecimal[byte & 15]};
        } else if (byte == '/' && style.escapesSlashes) {
            json += "\\/";
        } else if (style.escapesLineSeparators &&
                   (rest.starts_with("\u2028") || rest.starts_with("\u2029"))) {
            json += rest.starts_with("\u2028") ? "\\u2028" : "\\u2029";
            // The separator is three bytes long; two are skipped here and the third by the loop's
            // own step.
            index += 2;
        } else {
            // This includes 0x7F, which is not escaped, and the single bytes of longer UTF-8
            // sequences.
            json += static_cast<char>(byte);
        }
    }
    return json + "\"";
}

/// What reading the document `"<text>"` gives: the string, or the byte at which it fails, counted from one.
std::variant<std::string, std::size_t> readJsonString(std::string_view text) {
    // The text goes in unescaped, so a quote inside it ends the string early and a backslash at
    // its end swallows the closing quote.
    const std::string document = '"' + std::string(text) + '"';
    std::string result;
    // `position` is an index from zero, while errors count from one. So `position + 1` names the
    // byte about to be read, and plain `position` the byte just passed.
    std::size_t position = 1;
    const auto hexQuad = [&]() -> std::optional<char32_t> {
        char32_t value = 0;
        // On a bad digit `position` stays on it, so callers report `position + 1`. After success
        // it is past the fourth digit, and a caller that refuses the value reports that digit with
        // plain `position`.
        for (int digit = 0; digit < 4; ++digit, ++position) {
            const int nibble = position < document.size() ? Text::hexDigitValue(document[position]) : -1;
            if (nibble < 0)
                return std::nullopt;
            value = value << 4 | static_cast<char32_t>(nibble);
        }
        return value;
    };
    for (;;) {
        const std::size_t runStart = position;
        while (position < document.size()) {
            const auto byte = static_cast<unsigned char>(document[position]);
            if (byte < 0x20 || byte == '"' || byte == '\\')
                break;
            ++position;
        }
        const std::string_view run = std::string_view(document).substr(runStart, position - runStart);
        // A run ends only at an ASCII byte or the end of the document, so it never splits a valid
        // sequence. Broken UTF-8 inside the run is reported before whatever ended it, as it stands
        // earlier.
        if (const std::size_t valid = Text::validUTF8Prefix(run); valid != run.size())
            return runStart + valid + 1;
        result += run;
        // The document ended without a closing quote, and the error stands one past its last byte.
        if (position == document.size())
            return position + 1;
        const char next = document[position++];
        if (next == '"') {
            if (position == document.size())
                return result;
            // A string that ends early leaves the rest of the document, which fails at its first non-space.
            while (std::string_view(" \t\n\r").contains(document[position]))
                ++position;
            // The document's own last byte is a quote, which is no space, so the loop above stops
            // inside the document.
            return position + 1;
        }
        // An unescaped control byte ended the run.
        if (next != '\\')
            return position;
        const char letter = position < document.size() ? document[position] : '\0';
        ++position;
        constexpr std::string_view letters = "\"\\/bfnrt";
        constexpr std::string_view meanings = "\"\\/\b\f\n\r\t";
        if (const std::size_t found = letters.find(letter);
            found != std::string_view::npos && letter != '\0') {
            result += meanings[found];
            continue;
        }
        if (letter != 'u')
            return position;
        const std::optional<char32_t> first = hexQuad();
        if (!first)
            return position + 1;
        char32_t point = *first;
        // The second half of a surrogate pair may not come first.
        if (point >= 0xDC00 && point <= 0xDFFF)
            return position;
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (document.substr(position, 2) != "\\u")
                return position + 1 + (document.substr(position, 1) == "\\" ? 1 : 0);
            position += 2;
            const std::optional<char32_t> second = hexQuad();
            if (!second)
                return position + 1;
            if (*second < 0xDC00 || *second > 0xDFFF)
                return position;
            point = 0x10000 + ((point - 0xD800) << 10) + (*second - 0xDC00);
        }
        // Writes the code point as UTF-8 in one to four bytes, six bits to each continuation byte:
        // 0xE9 becomes 0xC3 0xA9.
        if (point < 0x80) {
            result += static_cast<char>(point);
        } else if (point < 0x800) {
            result += {static_cast<char>(0xC0 | point >> 6), static_cast<char>(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            result += {static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                       static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            result +=
                {static_cast<char>(0xF0 | point >> 18), static_cast<char>(0x80 | (point >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (point >> 6 & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
        }
    }
}

} // namespace Plain

// The seed is fixed, so repeated runs of one build check the same payloads and a failing length
// can be reproduced. Everything is drawn from a single sequence: an extra draw changes the
// payloads after it.
class Payloads {
public:
    Bytes bytes(std::size_t size) {
        Bytes bytes(size);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random_());
        return bytes;
    }

    /// Text of `size` bytes, mostly UTF-8, with what a JSON string has to escape, U+2028 and U+2029 and
    /// their neighbours, sequences of every length, and now and then a byte that breaks the UTF-8 (a cut
    /// at the end may too). No NUL, which a document refuses before it reads any string.
    std::string text(std::size_t size, bool mayBreak) {
        static constexpr std::array<std::string_view, 16> pieces{
            "plain ASCII run ",
            "\"",
            "\\",
            "/",
            "\n",
            "\x01",
            "\x1f",
            "\x7f",
            "é",
            "€",
            "\u2028",
            "\u2029",
            "\xE2\x80\xA7",
            "🎵",
            "\\u00e9",
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"};
        // Some of these are whole but forbidden, others are the start of a sequence that the next
        // piece fails to complete.
        static constexpr std::array<std::string_view, 8> breakers{
            "\x80", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90", "\xFF", "\xE2\x80", "\xC2", "\xF0\x9F\x8E"};
        std::string text;
        while (text.size() < size) {
            if (mayBreak && random_() % 64 == 0)
                text += breakers[random_() % breakers.size()];
            else if (random_() % 4 == 0)
                text += pieces[random_() % pieces.size()];
            else
                text += std::string(random_() % 48, static_cast<char>('a' + random_() % 26));
        }
        // The cut may fall inside a sequence or an escape, which gives the reader texts that stop
        // halfway through either.
        text.resize(size);
        return text;
    }

    // `bound` must not be zero; the callers that pass the length of a text first make sure it is
    // not empty.
    std::size_t below(std::size_t bound) { return random_() % bound; }

private:
    std::mt19937_64 random_{20260104};
};

std::vector<std::size_t> lengthsToCheck() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 4096; ++length)
        lengths.push_back(length);
    // Divided by three, the first three lengths leave 1, 2 and 0, so large payloads end with two,
    // one and no padding characters.
    for (const std::size_t length : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1,
                                     (std::size_t{1} << 20) + 2, std::size_t{3'000'001}})
        lengths.push_back(length);
    return lengths;
}

TEST(Base64, MatchesAPlainCodecByteForByteOverRandomPayloads) {
    Payloads payloads;
    for (const std::size_t length : lengthsToCheck()) {
        const Bytes bytes = payloads.bytes(length);
        const std::string text = Base64::encode(bytes);
        ASSERT_EQ(text, Plain::base64(bytes)) << length;
        ASSERT_EQ(Base64::decode(text), bytes) << length;

        // One character changed to any byte, anywhere; or the text cut or lengthened.
        std::vector<std::string> variants;
        for (int count = 0; count < 4 && !text.empty(); ++count) {
            std::string changed = text;
            // The new byte may equal the old one or be another valid character, so the plain
            // decoder decides what to expect instead of the test assuming a refusal.
            changed[payloads.below(changed.size())] = static_cast<char>(payloads.below(256));
            variants.push_back(std::move(changed));
        }
        if (!text.empty()) {
            // The last character before the padding, whose unused bits must be zero.
            std::string changed = text;
            // After a payload with one byte left over, this character has four unused bits, so 60
            // of the 64 choices must be refused. With no padding each choice is valid.
            changed[text.find_last_not_of('=')] = Plain::alphabet[payloads.below(64)];
            variants.push_back(std::move(changed));
            variants.push_back(text.substr(0, text.size() - 1));
        }
        variants.push_back(text + "=");
        // If the text ends in padding, that padding now stands in the middle and must be refused.
        // Otherwise the result is valid and decodes to one more byte, 0x41.
        variants.push_back(text + "QQ==");
        for (const std::string& variant : variants)
            ASSERT_EQ(Base64::decode(variant), Plain::fromBase64(variant)) << length;
    }
}

TEST(Base64, RefusesEveryForeignByteWhereverItStands) {
    Payloads payloads;
    // 3072 bytes give exactly 4096 characters without padding. The positions lie at the start,
    // around multiples of 16 and 32, and across the last group of four, where "=" can count as
    // padding.
    const std::string text = Base64::encode(payloads.bytes(3 * 1024));
    for (const std::size_t position : {0, 1, 3, 15, 16, 31, 32, 33, 63, 100, 4000, 4092, 4093, 4094, 4095}) {
        for (int value = 0; value < 256; ++value) {
            std::string changed = text;
            changed[position] = static_cast<char>(value);
            ASSERT_EQ(Base64::decode(changed), Plain::fromBase64(changed)) << position << " " << value;
        }
    }
}

TEST(Json, WritesAndReadsStringsAsAPlainCodecDoesOverRandomPayloads) {
    const JsonStyle styles[] = {{},
                                {.escapesSlashes = true},
                                {.escapesLineSeparators = true},
                                {.escapesSlashes = true, .escapesLineSeparators = true}};
    Payloads payloads;
    for (const std::size_t length : lengthsToCheck()) {
        // Only odd lengths get deliberate breaks. Even ones can be broken by the cut at the end
        // alone, so many of them reach the writer's escaping and not just its error.
        const std::string text = payloads.text(length, length % 2 == 1);
        for (const JsonStyle& style : styles) {
            std::string written;
            try {
                written = std::string(asText(Json(text).serialize(style)));
            } catch (const JsonError& error) {
                // Result and error share one string without confusion: written JSON begins with a
                // quote, the expected error with "$".
                written = error.what();
            }
            ASSERT_EQ(written, Plain::jsonString(text, style)) << length;
            if (written.starts_with('"'))
                ASSERT_EQ(Json::parse(asBytes(written)), Json(text)) << length;
        }

        std::variant<std::string, std::size_t> read;
        try {
            // Here the raw text stands between the quotes, so many documents are malformed on
            // purpose. The string is copied within this statement, while the temporary document
            // still exists.
            read = *Json::parse(asBytes('"' + text + '"')).getIf<std::string>();
        } catch (const JsonError& error) {
            const std::string description = error.what();
            const std::string_view prefix = "$: not valid JSON at byte ";
            ASSERT_TRUE(description.starts_with(prefix)) << description;
            read = std::stoul(description.substr(prefix.size()));
        }
        // Variants are equal only if they hold the same alternative, so a string read where an
        // error was due fails here, as does an error at the wrong byte.
        ASSERT_EQ(read, Plain::readJsonString(text)) << length;
    }
}

} // namespace
} // namespace lyrewave::test
