/*
 * Reads a setting's value out of its variant by type, and converts it to and from bare JSON. A
 * typed reader gives nothing when another alternative is held; only doubleValue converts, from an
 * integer. fromJsonValue throws instead, as a JSON value of another kind has no setting to stand
 * for.
 */
#include "LyrewaveKit/Widget/Package/WidgetSettingValue.h"

namespace lyrewave {

std::optional<bool> WidgetSettingValue::boolValue() const {
    if (const bool* value = std::get_if<bool>(&payload))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> WidgetSettingValue::intValue() const {
    if (const std::int64_t* value = std::get_if<std::int64_t>(&payload))
        return *value;
    return std::nullopt;
}

std::optional<double> WidgetSettingValue::doubleValue() const {
    if (const double* value = std::get_if<double>(&payload))
        return *value;
    // An integer 3 reads as 3.0; beyond 2^53 the result may be rounded.
    if (const std::int64_t* value = std::get_if<std::int64_t>(&payload))
        return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> WidgetSettingValue::stringValue() const {
    if (const std::string* value = std::get_if<std::string>(&payload))
        return *value;
    return std::nullopt;
}

Json WidgetSettingValue::jsonValue() const {
    // The lambda is compiled for each alternative, so a type added to the payload must be one that
    // Json can be built from.
    return std::visit([](const auto& value) { return Json(value); }, payload);
}

WidgetSettingValue WidgetSettingValue::fromJsonValue(const Json& json) {
    if (const bool* value = json.getIf<bool>())
        return {*value};
    if (const std::int64_t* value = json.getIf<std::int64_t>())
        return {*value};
    if (const double* value = json.getIf<double>())
        return {*value};
    if (const std::string* value = json.getIf<std::string>())
        return {*value};
    throw JsonError("Expected Bool, Int, Double, or String", JsonError::Kind::typeMismatch);
}

} // namespace lyrewave
