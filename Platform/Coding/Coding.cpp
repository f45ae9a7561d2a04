/*
 * Holds the parts of JSON coding that do not depend on the type being coded, for the templates in
 * the header to call. On the way out, single values become either a `Json` or text in a
 * `JsonWriter`, and `FieldList::write` has `arrange` settle the order of a record's members before
 * it emits them. On the way in, `Scalars` checks a value's JSON type before taking its contents.
 * Failures are thrown as `JsonError` with no path, which `atKey` and `atIndex` add as the error
 * passes through them.
 */
#include "Platform/Coding/Coding.h"

#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace lyrewave {
namespace {

template <class T>
T expect(std::optional<T> value, std::string_view reason) {
    if (!value)
        throw JsonError(reason);
    return std::move(*value);
}

// Any form but `iso8601` gets milliseconds, so callers must deal with the two numeric forms first.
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

// Base64 text is plain ASCII, so it needs no UTF-8 check.
Json JsonEncoder::write(const Bytes& bytes) {
    return Base64::encode(bytes);
}

// The numeric forms go through `write(double)`, so a date whose seconds are not finite is refused
// like any such number.
Json JsonEncoder::write(Date date) const {
    if (dates == DateForm::secondsSince2001)
        return write(date.secondsSince2001());
    if (dates == DateForm::secondsSince1970)
        return write(date.secondsSince1970);
    return expect(ISO8601::format(date, precisionOf(dates)), "is outside the years 0 to 9999");
}

// Must choose the same forms as `write(Date)`: `encode` falls back from this path to that one.
void JsonEncoder::writeDate(JsonWriter& out, Date date) const {
    if (dates == DateForm::secondsSince2001)
        return out.number(date.secondsSince2001());
    if (dates == DateForm::secondsSince1970)
        return out.number(date.secondsSince1970);
    out.string(expect(ISO8601::format(date, precisionOf(dates)), "is outside the years 0 to 9999"));
}

void JsonEncoder::arrange(std::span<const std::string_view> names, std::span<std::uint32_t> order) const {
    // `order[place]` is the index of the name to write at that place: sorted, the names b, a, c
    // give 1, 0, 2.
    std::iota(order.begin(), order.end(), 0U);
    // Names mostly differ in their first byte, which is looked at before the rest.
    const auto byName = [names](std::uint32_t first, std::uint32_t second) {
        const std::string_view one = names[first];
        const std::string_view other = names[second];
        // Bytes are compared unsigned, as `string_view` compares them, so that bytes from 0x80 up
        // sort after ASCII in both tests. An empty name has no first byte and goes to the full
        // comparison.
        if (!one.empty() && !other.empty() && one.front() != other.front())
            return static_cast<unsigned char>(one.front()) < static_cast<unsigned char>(other.front());
        return one < other;
    };
    // A record has a handful of fields, which a plain insertion sort puts in order fastest.
    if (order.size() <= 16) {
        for (std::size_t next = 1; next < order.size(); ++next)
            for (std::size_t place = next; place > 0 && byName(order[place], order[place - 1]); --place)
                std::swap(order[place], order[place - 1]);
    } else if (!std::ranges::is_sorted(order, byName)) {
        // Equal names keep their order, as the indexes tell it.
        std::ranges::sort(order, [names](std::uint32_t first, std::uint32_t second) {
            return std::tie(names[first], first) < std::tie(names[second], second);
        });
    }
    // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
    // That is why the sort runs even when keys are to stay as added.
    for (std::size_t place = 1; place < order.size(); ++place)
        if (names[order[place]] == names[order[place - 1]])
            throw JsonError("a key comes twice");
    // Only now may the sorted order be dropped for the original one.
    if (keys == JsonKeyOrder::added)
        std::iota(order.begin(), order.end(), 0U);
}

void JsonEncoder::FieldList::write(JsonWriter& out) const {
    std::array<std::string_view, inlineCount> inlineNames;
    std::array<std::uint32_t, inlineCount> inlineOrder;
    std::vector<std::string_view> spilledNames;
    std::vector<std::uint32_t> spilledOrder;
    std::span<std::string_view> names(inlineNames.data(), std::min(count_, inlineCount));
    std::span<std::uint32_t> order(inlineOrder.data(), names.size());
    // Up to 16 fields use the arrays on the stack; a 17th moves both spans to the vectors, which
    // must not be resized after this.
    if (count_ > inlineCount) {
        spilledNames.resize(count_);
        spilledOrder.resize(count_);
        names = spilledNames;
        order = spilledOrder;
    }
    for (std::size_t index = 0; index < count_; ++index)
        names[index] = at(index).key;
    encoder_.arrange(names, order);

    out.open('{');
    for (std::size_t place = 0; place < count_; ++place) {
        // The pointer in `field.value` is followed here, after `codingFields` has returned, so a
        // field must be given something that outlives that call, not a local or a temporary.
        const Field& field = at(order[place]);
        out.beginItem(place == 0);
        out.key(field.key);
        if (field.dates == encoder_.dates) {
            field.write(encoder_, out, field.value);
        } else {
            // The field's date form holds for everything nested in its value; the copy keeps it
            // from reaching the fields that follow.
            JsonEncoder encoder = encoder_;
            encoder.dates = field.dates;
            field.write(encoder, out, field.value);
        }
    }
    out.close('}', count_ > 0);
}

template <class Value>
bool JsonDecoder::Scalars<Value>::readBool(const Value& json) {
    if (json.type() != JsonType::boolean)
        throw JsonError("expected true or false", JsonError::Kind::typeMismatch);
    return json.boolean();
}

// A real with a whole value is accepted: 3.0 reads as 3, while 2.5 is refused. Narrower integer
// types are range-checked by the caller.
template <class Value>
std::int64_t JsonDecoder::Scalars<Value>::readInteger(const Value& json) {
    if (json.type() == JsonType::real) {
        // -2^63 itself is left out: an integer just below the range is rounded to it when it is parsed.
        const double number = json.real();
        // The bound is strict because 2^63 is itself a double but one past the largest `int64_t`,
        // and converting it would be undefined.
        if (number == std::trunc(number) && std::abs(number) < 0x1p63)
            return static_cast<std::int64_t>(number);
        // A number that is no integer is of the right type but holds what an integer cannot.
        throw JsonError("expected an integer");
    }
    if (json.type() != JsonType::integer)
        throw JsonError("expected an integer", JsonError::Kind::typeMismatch);
    return json.integer();
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
template <class Value>
double JsonDecoder::Scalars<Value>::readNumber(const Value& json) {
    if (json.type() == JsonType::integer)
        return static_cast<double>(json.integer());
    if (json.type() != JsonType::real)
        throw JsonError("expected a number", JsonError::Kind::typeMismatch);
    return json.real();
}

template <class Value>
std::string JsonDecoder::Scalars<Value>::readString(const Value& json) {
    if (json.type() != JsonType::string)
        throw JsonError("expected a string", JsonError::Kind::typeMismatch);
    return json.string();
}

// The caller must keep `scratch` alive and unchanged for as long as it uses the view.
template <class Value>
std::string_view JsonDecoder::Scalars<Value>::readText(const Value& json, std::string& scratch) {
    if (json.type() != JsonType::string)
        throw JsonError("expected a string", JsonError::Kind::typeMismatch);
    return json.text(scratch);
}

template <class Value>
Bytes JsonDecoder::Scalars<Value>::readBytes(const Value& json) {
    std::string scratch;
    return expect(Base64::decode(readText(json, scratch)), "expected Base64");
}

template <class Value>
void JsonDecoder::Scalars<Value>::expectArray(const Value& json) {
    if (json.type() != JsonType::array)
        throw JsonError("expected an array", JsonError::Kind::typeMismatch);
}

// Must come before the members are looked up or visited, since `DocumentValue` dereferences
// `getIf` unchecked.
template <class Value>
void JsonDecoder::Scalars<Value>::expectObject(const Value& json) {
    if (json.type() != JsonType::object)
        throw JsonError("expected an object", JsonError::Kind::typeMismatch);
}

template <class Value>
Date JsonDecoder::Scalars<Value>::readDate(const Value& json, DateForm form) {
    if (form == DateForm::secondsSince2001)
        return Date::since2001(readNumber(json));
    if (form == DateForm::secondsSince1970)
        return Date::since1970(readNumber(json));
    std::string scratch;
    const std::string_view text = readText(json, scratch);
    // The whole-second form is UTC alone, as it is written: an offset is refused, not converted.
    if (form == DateForm::iso8601 && !text.ends_with('Z'))
        throw JsonError("expected an ISO 8601 date in UTC");
    return expect(ISO8601::parse(text, precisionOf(form)), "expected an ISO 8601 date");
}

// The member bodies above are visible only here, so each kind of `Value` the decoder reads needs
// its own instantiation.
template struct JsonDecoder::Scalars<detail::DocumentValue>;
template struct JsonDecoder::Scalars<JsonTape::Value>;

} // namespace lyrewave
