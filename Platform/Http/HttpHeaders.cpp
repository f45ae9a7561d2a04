/*
 * Keeps header fields in a plain list, searched from the front without regard to ASCII case. `set`
 * and `add` check both name and value before they touch the list, so that a stored field cannot
 * break out of its line. A lookup copies the value, so its result outlives later changes.
 */
#include "Platform/Http/HttpHeaders.h"

#include "Platform/Base/Text.h"

#include <algorithm>

namespace lyrewave {
// Accepts the token characters of HTTP: "X-Id" passes, while "X Id", "X:" and an empty name do
// not.
bool HttpHeaders::isValidName(std::string_view name) {
    constexpr std::string_view punctuation = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [&](char character) {
        return Text::isASCIIAlphanumeric(character) || punctuation.contains(character);
    });
}

bool HttpHeaders::isValidValue(std::string_view value) {
    return std::ranges::none_of(
        value, [](char character) { return character == '\r' || character == '\n' || character == '\0'; });
}

bool HttpHeaders::set(std::string_view name, std::string_view value) {
    if (!isValidName(name) || !isValidValue(value))
        return false;
    // The new field goes to the end: setting A in A, B, A leaves B, A.
    remove(name);
    fields_.emplace_back(name, value);
    return true;
}

bool HttpHeaders::add(std::string_view name, std::string_view value) {
    if (!isValidName(name) || !isValidValue(value))
        return false;
    fields_.emplace_back(name, value);
    return true;
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(fields_,
                  [&](const Field& field) { return Text::equalIgnoringASCIICase(field.first, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    const auto found = std::ranges::find_if(
        fields_, [&](const Field& field) { return Text::equalIgnoringASCIICase(field.first, name); });
    if (found == fields_.end())
        return std::nullopt;
    return found->second;
}

} // namespace lyrewave
