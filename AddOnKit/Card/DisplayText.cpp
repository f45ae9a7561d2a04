/*
 * Turns raw bytes into a short single-line string: it limits the input, decodes it, cuts it and
 * then replaces control characters.
 */
#include "AddOnKit/Card/DisplayText.h"

namespace lyrewave {

QString displayText(std::string_view text) {
    // Enough bytes for the characters that can show, even at four bytes each.
    const std::string_view head = text.substr(0, static_cast<std::size_t>(longestDisplayText) * 4 + 4);
    // The 804-byte limit may split a character, but the damaged end lies beyond the 200 units kept
    // below.
    QString result = QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
    bool isCut = head.size() < text.size();
    if (result.size() > longestDisplayText) {
        qsizetype end = longestDisplayText;
        // A high surrogate in the last place would lose its partner, so the cut moves to 199.
        if (result.at(end - 1).isHighSurrogate())
            --end;
        result.truncate(end);
        isCut = true;
    }
    for (QChar& character : result)
        if (character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
            character == QChar::ParagraphSeparator)
            character = u' ';
    if (isCut)
        result += u'\u2026';
    return result;
}

} // namespace lyrewave
