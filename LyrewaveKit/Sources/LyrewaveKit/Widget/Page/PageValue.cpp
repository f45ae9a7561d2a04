/*
 * Reads loosely typed page values through pointers that may be null, so what member returns can go
 * straight into the other readers. A missing value and one of the wrong type both come out as
 * nothing. text, array and object point into the given value, so their results must not outlive
 * it.
 */
#include "PageValue.h"

#include <cmath>

namespace lyrewave::PageValue {

const Json* member(const Json& object, std::string_view key) {
    return object.find(key);
}

std::optional<double> number(const Json* value) {
    if (!value)
        return std::nullopt;
    // An integer 2 and a double 2.0 both give 2.0.
    if (const auto* integer = value->getIf<std::int64_t>())
        return static_cast<double>(*integer);
    if (const auto* real = value->getIf<double>())
        return *real;
    return std::nullopt;
}

std::optional<double> finiteNumber(const Json* value) {
    const auto result = number(value);
    if (result && !std::isfinite(*result))
        return std::nullopt;
    return result;
}

std::optional<bool> boolean(const Json* value) {
    if (const bool* truth = value ? value->getIf<bool>() : nullptr)
        return *truth;
    return std::nullopt;
}

const std::string* text(const Json* value) {
    return value ? value->getIf<std::string>() : nullptr;
}

const Json::Array* array(const Json* value) {
    return value ? value->getIf<Json::Array>() : nullptr;
}

const Json::Object* object(const Json* value) {
    return value ? value->getIf<Json::Object>() : nullptr;
}

bool isAbsent(const Json* value) {
    // A value of an unexpected type is not absent, which lets a caller tell it from one left out.
    return !value || value->isNull();
}

} // namespace lyrewave::PageValue
