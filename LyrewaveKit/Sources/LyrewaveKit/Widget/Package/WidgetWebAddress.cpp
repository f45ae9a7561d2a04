#include "LyrewaveKit/Widget/Package/WidgetWebAddress.h"

namespace lyrewave {

namespace {

// Byte tests that no locale changes.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool WidgetWebAddress::isValid(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !isLetter(text[0]))
        return false;
    for (const char c : text.substr(0, colon))
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t index = colon + 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '%') {
            if (index + 2 >= text.size() || !isHexDigit(text[index + 1]) || !isHexDigit(text[index + 2]))
                return false;
            index += 2;
        } else if (!isLetter(c) && !isDigit(c) && allowed.find(c) == std::string_view::npos) {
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
