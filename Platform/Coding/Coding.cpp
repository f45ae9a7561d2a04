#include "Platform/Coding/Coding.h"

#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"

#include <cmath>

namespace lyrewave {
namespace {

template <class T>
const T& expect(const Json& json, std::string_view reason) {
    const T* value = json.getIf<T>();
    if (!value)
        throw JsonError(reason, JsonError::Kind::typeMismatch);
    return *value;
}

template <class T>
T expect(std::optional<T> value, std::string_view reason) {
    if (!value)
        throw JsonError(reason);
    return std::move(*value);
}

ISO8601::Precision precisionOf(DateForm form) {
    return form == DateForm::iso8601 ? ISO8601::Precision::seconds : ISO8601::Precision::milliseconds;
}

} // namespace

// `Json::serialize` would refuse these values too, but could not say where they are.

Json JsonEncoder::write(double number) {
    if (!std::isfinite(number))
        throw JsonError("is not finite");
    return number;
}

Json JsonEncoder::write(const std::string& text) {
    if (!Text::isValidUTF8(text))
        throw JsonError("is not valid UTF-8");
    return text;
}

Json JsonEncoder::write(const Bytes& bytes) {
    return Base64::encode(bytes);
}

Json JsonEncoder::write(Date date) const {
    if (dates == DateForm::secondsSince2001)
        return write(date.secondsSince2001());
    if (dates == DateForm::secondsSince1970)
        return write(date.secondsSince1970);
    return expect(ISO8601::format(date, precisionOf(dates)), "is outside the years 0 to 9999");
}

bool JsonDecoder::readBool(const Json& json) {
    return expect<bool>(json, "expected true or false");
}

std::int64_t JsonDecoder::readInteger(const Json& json) {
    // -2^63 itself is left out: an integer just below the range is rounded to it when it is parsed.
    const auto* number = json.getIf<double>();
    if (number && *number == std::trunc(*number) && std::abs(*number) < 0x1p63)
        return static_cast<std::int64_t>(*number);
    // A number that is no integer is of the right type but holds what an integer cannot.
    if (number)
        throw JsonError("expected an integer");
    return expect<std::int64_t>(json, "expected an integer");
}

double JsonDecoder::readNumber(const Json& json) {
    if (const auto* integer = json.getIf<std::int64_t>())
        return static_cast<double>(*integer);
    return expect<double>(json, "expected a number");
}

const std::string& JsonDecoder::readString(const Json& json) {
    return expect<std::string>(json, "expected a string");
}

Bytes JsonDecoder::readBytes(const Json& json) {
    return expect(Base64::decode(readString(json)), "expected Base64");
}

const Json::Array& JsonDecoder::readArray(const Json& json) {
    return expect<Json::Array>(json, "expected an array");
}

const Json::Object& JsonDecoder::readObject(const Json& json) {
    return expect<Json::Object>(json, "expected an object");
}

Date JsonDecoder::readDate(const Json& json) const {
    if (dates == DateForm::secondsSince2001)
        return Date::since2001(readNumber(json));
    if (dates == DateForm::secondsSince1970)
        return Date::since1970(readNumber(json));
    const std::string& text = readString(json);
    // The whole-second form is UTC alone, as it is written: an offset is refused, not converted.
    if (dates == DateForm::iso8601 && !text.ends_with('Z'))
        throw JsonError("expected an ISO 8601 date in UTC");
    return expect(ISO8601::parse(text, precisionOf(dates)), "expected an ISO 8601 date");
}

} // namespace lyrewave
