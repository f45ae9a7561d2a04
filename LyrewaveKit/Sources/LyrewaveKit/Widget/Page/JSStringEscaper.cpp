/*
 * Copies the text byte by byte in one pass, so the backslashes it adds are not escaped again.
 * Single bytes suffice for UTF-8, because no byte of a multi-byte character equals an ASCII one.
 */
#include "JSStringEscaper.h"

namespace lyrewave::JSStringEscaper {

std::string escape(std::string_view text) {
    std::string escaped;
    // A guess of one extra byte in eight; more escapes only cost another allocation.
    escaped.reserve(text.size() + text.size() / 8);
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        switch (character) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\'':
            escaped += "\\'";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9, and end a line for older script parsers.
            if (character == '\xE2' && index + 2 < text.size() && text[index + 1] == '\x80' &&
                (text[index + 2] == '\xA8' || text[index + 2] == '\xA9')) {
                escaped += text[index + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                // Skips two of the three bytes and the loop skips the other; otherwise stray bytes
                // would follow the escape.
                index += 2;
            } else {
                escaped += character;
            }
        }
    }
    return escaped;
}

} // namespace lyrewave::JSStringEscaper
