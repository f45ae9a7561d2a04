#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Base/Enum.h"
#include "Platform/Base/UUID.h"
#include "Platform/Coding/DateForm.h"
#include "Platform/Coding/Json.h"

#include <set>

// A record lists its fields once, for both directions, and needs no header to do so:
//
//     struct Song {
//         std::string title;
//         std::optional<double> duration;
//         bool isLive = false;
//
//         static void codingFields(auto& field, auto& self) {
//             field("title", self.title);              // required
//             field("duration", self.duration);        // an optional: left out when absent
//             field.orDefault("isLive", self.isLive);  // always written; when missing, stays as initialised
//         }
//     };
//
// Beside these: `field.nullable` writes an absent optional as null, `field.lenient` reads an unreadable
// optional as absent, and `field(key, value, dateForm)` overrides the coder's date form. Reading takes null
// for a missing member and ignores unknown ones.
//
// Enumerations code as their raw value (Platform/Base/Enum.h). An enumeration with payloads is a
// `std::variant`, or a type derived from one, of records that each have a `static constexpr caseName`: it
// codes as an object with that one key. A type with a member `std::string rawValue` codes as that text, also
// as the key of a map. A `UUID` codes as its grouped text. A type of any other JSON shape converts itself:
// `Json jsonValue() const` and `static T fromJsonValue(const Json&)`, which throws `JsonError`.

namespace lyrewave {

namespace detail {

struct FieldProbe;

template <class T, template <class...> class Template>
inline constexpr bool isA = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool isA<Template<Arguments...>, Template> = true;

template <class... Cases>
std::variant<Cases...> variantOf(const std::variant<Cases...>&);

template <class T>
concept Record = requires(FieldProbe& field, T& value) { T::codingFields(field, value); };
template <class T>
concept PayloadEnum = requires(T value) { variantOf(value); };
template <class T>
concept RawText = std::same_as<decltype(T::rawValue), std::string>;
template <class T>
concept Sequence = isA<T, std::vector> || isA<T, std::set>;
template <class T>
concept SelfCoding = requires(const T& value, const Json& json) {
    { value.jsonValue() } -> std::same_as<Json>;
    { T::fromJsonValue(json) } -> std::same_as<T>;
};

/// Runs `code`, and adds the step that `describe` names to the path of its error.
decltype(auto) atPath(auto describe, auto code) {
    try {
        return code();
    } catch (JsonError& error) {
        error.prependPath(describe());
        throw;
    }
}

decltype(auto) atKey(std::string_view key, auto code) {
    return atPath([key] { return '.' + std::string(key); }, code);
}

decltype(auto) atIndex(std::size_t index, auto code) {
    return atPath([index] { return '[' + std::to_string(index) + ']'; }, code);
}

/// Stands in a path for the key of a map, which is input.
inline constexpr std::string_view anyKey = "*";

} // namespace detail

/// Turns values into JSON. Its operations throw `JsonError`.
struct JsonEncoder {
    DateForm dates = DateForm::secondsSince2001;
    JsonLayout layout = JsonLayout::compact;
    /// `added` writes a record's fields in the order of its field list.
    JsonKeyOrder keys = JsonKeyOrder::sorted;
    bool escapesSlashes = false;
    bool escapesLineSeparators = false;

    template <class T>
    [[nodiscard]] Bytes encode(const T& value) const {
        return toJson(value).serialize({.layout = layout,
                                        .keys = keys,
                                        .escapesSlashes = escapesSlashes,
                                        .escapesLineSeparators = escapesLineSeparators});
    }

    /// As `encode`, but a failure gives nothing.
    template <class T>
    [[nodiscard]] std::optional<Bytes> tryEncode(const T& value) const {
        try {
            return encode(value);
        } catch (const JsonError&) {
            return std::nullopt;
        }
    }

    template <class T>
    [[nodiscard]] Json toJson(const T& value) const;

private:
    class Fields;

    static Json write(const Json& json) { return json; }
    static Json write(double number);
    static Json write(const std::string& text);
    static Json write(const Bytes& bytes);
    [[nodiscard]] Json write(Date date) const;
};

/// Turns JSON into values, strictly and without partial results. Its operations throw `JsonError`.
struct JsonDecoder {
    DateForm dates = DateForm::secondsSince2001;

    template <class T>
    [[nodiscard]] T decode(ByteView text) const {
        return fromJson<T>(Json::parse(text));
    }

    /// As `decode`, but a failure gives nothing.
    template <class T>
    [[nodiscard]] std::optional<T> tryDecode(ByteView text) const {
        try {
            return decode<T>(text);
        } catch (const JsonError&) {
            return std::nullopt;
        }
    }

    template <class T>
    [[nodiscard]] T fromJson(const Json& json) const;

private:
    class Fields;

    template <class T>
    [[nodiscard]] T readCase(const Json& json) const;

    static bool readBool(const Json& json);
    static std::int64_t readInteger(const Json& json);
    static double readNumber(const Json& json);
    static const std::string& readString(const Json& json);
    static Bytes readBytes(const Json& json);
    static const Json::Array& readArray(const Json& json);
    static const Json::Object& readObject(const Json& json);
    [[nodiscard]] Date readDate(const Json& json) const;
};

class JsonEncoder::Fields {
public:
    Fields(JsonEncoder encoder, Json::Object& members) : encoder_(encoder), members_(members) {}

    template <class T>
    void operator()(std::string_view key, const T& value) const {
        if constexpr (detail::isA<T, std::optional>)
            if (!value)
                return;
        nullable(key, value);
    }

    void operator()(std::string_view key, const auto& value, DateForm form) const {
        JsonEncoder encoder = encoder_;
        encoder.dates = form;
        Fields(encoder, members_)(key, value);
    }

    void nullable(std::string_view key, const auto& value) const {
        members_.emplace(key, detail::atKey(key, [&] { return encoder_.toJson(value); }));
    }

    void orDefault(std::string_view key, const auto& value) const { (*this)(key, value); }
    void lenient(std::string_view key, const auto& value) const { (*this)(key, value); }

private:
    JsonEncoder encoder_;
    Json::Object& members_;
};

template <class T>
Json JsonEncoder::toJson(const T& value) const {
    if constexpr (detail::Record<T>) {
        Json::Object members;
        const Fields field(*this, members);
        T::codingFields(field, value);
        return members;
    } else if constexpr (std::same_as<T, bool>) {
        return value;
    } else if constexpr (std::integral<T>) {
        return std::int64_t{value};
    } else if constexpr (IntegerEnum<T>) {
        return std::int64_t{rawValue(value)};
    } else if constexpr (TextEnum<T>) {
        return rawValue(value);
    } else if constexpr (detail::RawText<T>) {
        return write(value.rawValue);
    } else if constexpr (detail::SelfCoding<T>) {
        return value.jsonValue();
    } else if constexpr (std::same_as<T, UUID>) {
        return value.text();
    } else if constexpr (detail::isA<T, std::optional>) {
        return value ? toJson(*value) : Json();
    } else if constexpr (detail::Sequence<T> && !std::same_as<T, Bytes>) {
        Json::Array elements;
        for (const auto& element : value)
            elements.push_back(detail::atIndex(elements.size(), [&] { return toJson(element); }));
        return elements;
    } else if constexpr (detail::isA<T, std::map>) {
        Json::Object members;
        for (const auto& entry : value)
            detail::atKey(detail::anyKey, [&] {
                members.emplace(std::get<std::string>(toJson(entry.first).value()), toJson(entry.second));
            });
        return members;
    } else if constexpr (detail::PayloadEnum<T>) {
        Json::Object members;
        std::visit([&](const auto& payload) { Fields(*this, members)(payload.caseName, payload); }, value);
        return members;
    } else {
        return write(value);
    }
}

class JsonDecoder::Fields {
public:
    Fields(JsonDecoder decoder, const Json& object) : decoder_(decoder), object_(object) {}

    /// A required member that is null is as missing as one that is not there, but its error's kind is
    /// `valueNotFound`.
    template <class T>
    void operator()(std::string_view key, T& value) const {
        if (!orDefault(key, value) && !detail::isA<T, std::optional>)
            detail::atKey(key, [&] {
                throw JsonError("is missing", object_.find(key) ? JsonError::Kind::valueNotFound
                                                                : JsonError::Kind::keyNotFound);
            });
    }

    void operator()(std::string_view key, auto& value, DateForm form) const {
        Fields({.dates = form}, object_)(key, value);
    }

    /// Says whether the member was there.
    template <class T>
    bool orDefault(std::string_view key, T& value) const {
        const Json* member = object_.find(key);
        if (!member || member->isNull())
            return false;
        value = detail::atKey(key, [&] { return decoder_.fromJson<T>(*member); });
        return true;
    }

    void nullable(std::string_view key, auto& value) const { (*this)(key, value); }

    template <class T>
    void lenient(std::string_view key, std::optional<T>& value) const {
        try {
            (*this)(key, value);
        } catch (const JsonError&) {
            value.reset();
        }
    }

private:
    JsonDecoder decoder_;
    const Json& object_;
};

template <class T>
T JsonDecoder::fromJson(const Json& json) const {
    const auto known = []<class Enum>(std::optional<Enum> value) {
        if (!value)
            throw JsonError("is none of the known cases");
        return *value;
    };

    if constexpr (detail::Record<T>) {
        readObject(json);
        T value{};
        const Fields field(*this, json);
        T::codingFields(field, value);
        return value;
    } else if constexpr (std::same_as<T, Json>) {
        return json;
    } else if constexpr (std::same_as<T, bool>) {
        return readBool(json);
    } else if constexpr (std::integral<T>) {
        const std::int64_t number = readInteger(json);
        if (!std::in_range<T>(number))
            throw JsonError("is out of range");
        return static_cast<T>(number);
    } else if constexpr (std::same_as<T, double>) {
        return readNumber(json);
    } else if constexpr (std::same_as<T, std::string>) {
        return readString(json);
    } else if constexpr (std::same_as<T, Bytes>) {
        return readBytes(json);
    } else if constexpr (std::same_as<T, Date>) {
        return readDate(json);
    } else if constexpr (IntegerEnum<T>) {
        return known(fromRawValue<T>(readInteger(json)));
    } else if constexpr (TextEnum<T>) {
        return known(fromRawValue<T>(readString(json)));
    } else if constexpr (detail::RawText<T>) {
        T value{};
        value.rawValue = readString(json);
        return value;
    } else if constexpr (detail::SelfCoding<T>) {
        return T::fromJsonValue(json);
    } else if constexpr (std::same_as<T, UUID>) {
        if (const auto identifier = UUID::parse(readString(json)))
            return *identifier;
        throw JsonError("is not a UUID");
    } else if constexpr (detail::isA<T, std::optional>) {
        return json.isNull() ? T() : T(fromJson<typename T::value_type>(json));
    } else if constexpr (detail::Sequence<T>) {
        T values;
        for (std::size_t index = 0; const Json& element : readArray(json))
            detail::atIndex(index++,
                            [&] { values.insert(values.end(), fromJson<typename T::value_type>(element)); });
        return values;
    } else if constexpr (detail::isA<T, std::map>) {
        T values;
        for (const auto& member : readObject(json))
            detail::atKey(detail::anyKey, [&] {
                values.emplace(fromJson<typename T::key_type>(member.first),
                               fromJson<typename T::mapped_type>(member.second));
            });
        return values;
    } else {
        static_assert(detail::PayloadEnum<T>, "this type has no JSON form");
        return readCase<T>(json);
    }
}

template <class T>
T JsonDecoder::readCase(const Json& json) const {
    return [&]<class... Cases>(std::type_identity<std::variant<Cases...>>) {
        if ((readObject(json).count(Cases::caseName) + ...) != 1)
            throw JsonError("Invalid number of keys found, expected one.", JsonError::Kind::typeMismatch);
        T value{};
        ((json.find(Cases::caseName) ? Fields(*this, json)(Cases::caseName, value.template emplace<Cases>())
                                     : void()),
         ...);
        return value;
    }(std::type_identity<decltype(detail::variantOf(std::declval<T>()))>());
}

} // namespace lyrewave
