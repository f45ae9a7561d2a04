/*
 * Escapes UTF-8 text byte by byte as %XX, passing the unreserved ASCII characters through and, on
 * request, letters, marks and numbers beyond ASCII, and joins escaped pairs into a form body.
 */
#include "Platform/Http/PercentEncoding.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lyrewave {
namespace {

bool isUnreserved(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '.' ||
           character == '_' || character == '~';
}

bool isAlphanumeric(UChar32 character) {
    return (U_GET_GC_MASK(character) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Takes an unsigned byte so that the shift gives an index from 0 to 15: 0xC3 becomes "%C3".
void appendEscaped(std::string& out, unsigned char byte) {
    constexpr const char* digits = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string percentEncode(std::string_view text, PercentEncodingSet kept) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        if (isUnreserved(text[static_cast<std::size_t>(index)])) {
            out += text[static_cast<std::size_t>(index++)];
            continue;
        }
        const std::int32_t start = index;
        UChar32 character = 0;
        // Moves `index` past the whole sequence and makes `character` negative when it is
        // malformed, which the 0x80 test below then rejects. For "é", bytes C3 A9, `index`
        // advances by two; the set decides between keeping both bytes and "%C3%A9".
        U8_NEXT(bytes, index, length, character); // NOLINT(bugprone-*): ICU's macro
        const bool keep =
            kept == PercentEncodingSet::alphanumerics && character >= 0x80 && isAlphanumeric(character);
        if (keep) {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start)));
        } else {
            // A broken sequence is escaped byte by byte too, so that none is lost.
            for (std::int32_t byte = start; byte < index; ++byte)
                appendEscaped(out, bytes[byte]);
        }
    }
    return out;
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string body;
    for (const auto& [name, value] : pairs) {
        // Even an empty pair leaves "=" behind, so only the first pair goes without a separator.
        if (!body.empty())
            body += '&';
        // Escaping each part keeps its own "&" and "=" apart from the separators: "a b" with "1&2"
        // gives "a%20b=1%262".
        body += percentEncode(name, PercentEncodingSet::alphanumerics);
        body += '=';
        body += percentEncode(value, PercentEncodingSet::alphanumerics);
    }
    return body;
}

} // namespace lyrewave
