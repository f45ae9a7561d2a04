/*
 * Checks an address character by character, without splitting it into host or path, and reads one
 * from JSON through that check.
 */
#include "LyrewaveKit/Widget/Package/WidgetWebAddress.h"

#include "Platform/Base/Text.h"

namespace lyrewave {

bool WidgetWebAddress::isValid(std::string_view text) {
    const std::size_t colon = text.find(':');
    // The scheme ends at the first colon; later colons are ordinary allowed characters.
    if (colon == std::string_view::npos || !Text::isURIScheme(text.substr(0, colon)))
        return false;
    constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t index = colon + 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '%') {
            // Both digits must lie inside the text: in "a:%4" the "%" is at 2 and the size is 4,
            // so 2 + 2 >= 4 refuses it before a digit is read.
            if (index + 2 >= text.size() || Text::hexDigitValue(text[index + 1]) < 0 ||
                Text::hexDigitValue(text[index + 2]) < 0)
                return false;
            index += 2;
        } else if (!Text::isASCIIAlphanumeric(c) && allowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

WidgetWebAddress WidgetWebAddress::fromJsonValue(const Json& json) {
    const std::string* text = json.getIf<std::string>();
    if (!text)
        throw JsonError("expected a string", JsonError::Kind::typeMismatch);
    if (!isValid(*text))
        throw JsonError("is not a URL");
    return {*text};
}

} // namespace lyrewave
