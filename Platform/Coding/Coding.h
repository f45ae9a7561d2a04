#pragma once

#include "Platform/Base/Date.h"
#include "Platform/Base/Enum.h"
#include "Platform/Base/UUID.h"
#include "Platform/Coding/DateForm.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/JsonTape.h"
#include "Platform/Coding/JsonWriter.h"

#include <array>
#include <cstdint>
#include <set>
#include <span>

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

/// A document's value as the decoder reads it, with the interface of `JsonTape::Value`.
class DocumentValue {
public:
    /// An object's members, found by key.
    class Members {
    public:
        explicit Members(const DocumentValue& object) : object_(object.json_) {}

        [[nodiscard]] std::optional<DocumentValue> find(std::string_view key) const {
            const Json* member = object_->find(key);
            return member ? std::optional(DocumentValue(*member)) : std::nullopt;
        }

    private:
        const Json* object_;
    };

    explicit DocumentValue(const Json& json) : json_(&json) {}

    [[nodiscard]] JsonType type() const { return static_cast<JsonType>(json_->value().index()); }
    [[nodiscard]] bool isNull() const { return json_->isNull(); }
    [[nodiscard]] bool boolean() const { return *json_->getIf<bool>(); }
    [[nodiscard]] std::int64_t integer() const { return *json_->getIf<std::int64_t>(); }
    [[nodiscard]] double real() const { return *json_->getIf<double>(); }
    [[nodiscard]] std::string_view text(std::string&) const { return *json_->getIf<std::string>(); }
    [[nodiscard]] std::string string() const { return *json_->getIf<std::string>(); }

    template <class Visit>
    void forEachElement(Visit visit) const {
        for (const Json& element : *json_->getIf<Json::Array>())
            visit(DocumentValue(element));
    }

    template <class Visit>
    void forEachMemberByKey(Visit visit) const {
        for (const auto& [key, member] : *json_->getIf<Json::Object>())
            visit(std::string_view(key), DocumentValue(member));
    }

    [[nodiscard]] const Json& json() const { return *json_; }

private:
    const Json* json_;
};

// Its types are those of `Json::Value`, in their order.
static_assert(
    std::same_as<std::variant_alternative_t<static_cast<std::size_t>(JsonType::boolean), Json::Value>,
                 bool> &&
    std::same_as<std::variant_alternative_t<static_cast<std::size_t>(JsonType::integer), Json::Value>,
                 std::int64_t> &&
    std::same_as<std::variant_alternative_t<static_cast<std::size_t>(JsonType::real), Json::Value>, double> &&
    std::same_as<std::variant_alternative_t<static_cast<std::size_t>(JsonType::string), Json::Value>,
                 std::string> &&
    std::same_as<std::variant_alternative_t<static_cast<std::size_t>(JsonType::object), Json::Value>,
                 Json::Object>);

} // namespace detail

/// Turns values into JSON. Its operations throw `JsonError`.
struct JsonEncoder {
    DateForm dates = DateForm::secondsSince2001;
    JsonLayout layout = JsonLayout::compact;
    /// `added` writes a record's fields in the order of its field list.
    JsonKeyOrder keys = JsonKeyOrder::sorted;
    bool escapesSlashes = false;
    bool escapesLineSeparators = false;

    /// The text is written straight from the value. Should that fail, the value's document is made after all
    /// and written, which fails as coding always has: it meets every value before it writes any, so that it
    /// names the first fault in the order of the field lists, where the text meets them in the order of the
    /// keys. A record that lists a key twice is written from its document too, which keeps the first.
    template <class T>
    [[nodiscard]] Bytes encode(const T& value) const {
        try {
            JsonWriter writer(style(), 1024);
            write(writer, value);
            return std::move(writer).finish();
        } catch (const JsonError&) {
            return toJson(value).serialize(style());
        }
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
    class FieldList;

    [[nodiscard]] JsonStyle style() const {
        return {.layout = layout,
                .keys = keys,
                .escapesSlashes = escapesSlashes,
                .escapesLineSeparators = escapesLineSeparators};
    }

    template <class T>
    void write(JsonWriter& out, const T& value) const;
    template <class T>
    void writeMap(JsonWriter& out, const T& map) const;
    void writeDate(JsonWriter& out, Date date) const;
    /// Puts the indexes of the names in the order in which their members are written: by key when keys are
    /// sorted, else as they come. Throws when a key comes twice.
    void arrange(std::span<const std::string_view> names, std::span<std::uint32_t> order) const;

    static Json write(const Json& json) { return json; }
    static Json write(double number);
    static Json write(const std::string& text);
    static Json write(const Bytes& bytes);
    [[nodiscard]] Json write(Date date) const;
};

/// Turns JSON into values, strictly and without partial results. Its operations throw `JsonError`.
struct JsonDecoder {
    DateForm dates = DateForm::secondsSince2001;

    /// Reads the value straight from the text, after one pass that checks it and notes where each value
    /// lies, with the results and errors of reading its document. A text too long for a tape is read through
    /// its document.
    template <class T>
    [[nodiscard]] T decode(ByteView text) const {
        if (text.size() > JsonTape::longestText)
            return fromJson<T>(Json::parse(text));
        const JsonTape tape(text);
        return read<T>(tape.root());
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
    [[nodiscard]] T fromJson(const Json& json) const {
        return read<T>(detail::DocumentValue(json));
    }

private:
    template <class Value>
    class Fields;
    template <class Value>
    struct Scalars;

    /// Reads from a document's value or a tape's alike.
    template <class T, class Value>
    [[nodiscard]] T read(const Value& json) const;
    template <class T, class Value>
    [[nodiscard]] T readCase(const Value& json) const;
    template <class T>
    [[nodiscard]] T readKey(std::string_view key) const;
};

/// Turns each field into a member of its record's document.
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

/// The fields of a record that are written, each with what writes its value, so that they can be written in
/// the order of their keys.
class JsonEncoder::FieldList {
public:
    struct Field {
        std::string_view key;
        const void* value;
        void (*write)(const JsonEncoder& encoder, JsonWriter& out, const void* value);
        DateForm dates;
    };

    explicit FieldList(const JsonEncoder& encoder) : encoder_(encoder) {}
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;

    template <class T>
    void operator()(std::string_view key, const T& value) {
        add(key, value, encoder_.dates);
    }

    template <class T>
    void operator()(std::string_view key, const T& value, DateForm form) {
        add(key, value, form);
    }

    template <class T>
    void nullable(std::string_view key, const T& value) {
        push({key, &value, &writeValue<T>, encoder_.dates});
    }

    void orDefault(std::string_view key, const auto& value) { (*this)(key, value); }
    void lenient(std::string_view key, const auto& value) { (*this)(key, value); }

    /// Writes the record.
    void write(JsonWriter& out) const;

private:
    /// Enough for the records of the kit's messages, without taking memory from the heap.
    static constexpr std::size_t inlineCount = 16;

    template <class T>
    void add(std::string_view key, const T& value, DateForm form) {
        if constexpr (detail::isA<T, std::optional>)
            if (!value)
                return;
        push({key, &value, &writeValue<T>, form});
    }

    template <class T>
    static void writeValue(const JsonEncoder& encoder, JsonWriter& out, const void* value) {
        encoder.write(out, *static_cast<const T*>(value));
    }

    void push(const Field& field) {
        if (count_ < inlineCount)
            inline_[count_] = field;
        else
            spilled_.push_back(field);
        ++count_;
    }

    [[nodiscard]] const Field& at(std::size_t index) const {
        return index < inlineCount ? inline_[index] : spilled_[index - inlineCount];
    }

    const JsonEncoder& encoder_;
    std::array<Field, inlineCount> inline_;
    std::vector<Field> spilled_;
    std::size_t count_ = 0;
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

/// Writes as `toJson` and `Json::serialize` together would, where nothing fails.
template <class T>
void JsonEncoder::write(JsonWriter& out, const T& value) const {
    if constexpr (detail::Record<T>) {
        FieldList fields(*this);
        T::codingFields(fields, value);
        fields.write(out);
    } else if constexpr (std::same_as<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::integral<T>) {
        out.integer(std::int64_t{value});
    } else if constexpr (IntegerEnum<T>) {
        out.integer(std::int64_t{rawValue(value)});
    } else if constexpr (TextEnum<T>) {
        out.string(rawValue(value));
    } else if constexpr (detail::RawText<T>) {
        out.string(value.rawValue);
    } else if constexpr (detail::SelfCoding<T>) {
        out.json(value.jsonValue());
    } else if constexpr (std::same_as<T, UUID>) {
        out.string(value.text());
    } else if constexpr (detail::isA<T, std::optional>) {
        if (value)
            write(out, *value);
        else
            out.null();
    } else if constexpr (detail::Sequence<T> && !std::same_as<T, Bytes>) {
        out.open('[');
        bool isFirst = true;
        for (const auto& element : value) {
            out.beginItem(std::exchange(isFirst, false));
            write(out, element);
        }
        out.close(']', !isFirst);
    } else if constexpr (detail::isA<T, std::map>) {
        writeMap(out, value);
    } else if constexpr (detail::PayloadEnum<T>) {
        std::visit(
            [&](const auto& payload) {
                out.open('{');
                out.beginItem(true);
                out.key(payload.caseName);
                write(out, payload);
                out.close('}', true);
            },
            value);
    } else if constexpr (std::floating_point<T>) {
        out.number(static_cast<double>(value));
    } else if constexpr (std::same_as<T, std::string>) {
        out.string(value);
    } else if constexpr (std::same_as<T, Bytes>) {
        out.base64(value);
    } else if constexpr (std::same_as<T, Date>) {
        writeDate(out, value);
    } else if constexpr (std::same_as<T, Json>) {
        out.json(value);
    } else {
        out.json(toJson(value));
    }
}

template <class T>
void JsonEncoder::writeMap(JsonWriter& out, const T& map) const {
    using Key = typename T::key_type;
    constexpr bool isText = std::same_as<Key, std::string> || detail::RawText<Key> || TextEnum<Key>;
    // Keys of other types are written into texts of their own, which stay where they are while read.
    std::vector<std::string> made;
    if constexpr (!isText)
        made.reserve(map.size());
    std::vector<std::string_view> names;
    names.reserve(map.size());
    for (const auto& entry : map) {
        if constexpr (std::same_as<Key, std::string>)
            names.emplace_back(entry.first);
        else if constexpr (detail::RawText<Key>)
            names.emplace_back(entry.first.rawValue);
        else if constexpr (TextEnum<Key>)
            names.push_back(rawValue(entry.first));
        else if constexpr (std::same_as<Key, UUID>)
            names.emplace_back(made.emplace_back(entry.first.text()));
        else
            names.emplace_back(made.emplace_back(std::get<std::string>(toJson(entry.first).value())));
    }
    std::vector<std::uint32_t> order(map.size());
    arrange(names, order);
    std::vector<const typename T::mapped_type*> values;
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(&entry.second);
    out.open('{');
    for (std::size_t place = 0; place < order.size(); ++place) {
        out.beginItem(place == 0);
        out.key(names[order[place]]);
        write(out, *values[order[place]]);
    }
    out.close('}', !order.empty());
}

/// Reads each field from its member of the record's object.
template <class Value>
class JsonDecoder::Fields {
public:
    using Members = typename Value::Members;

    Fields(JsonDecoder decoder, const Members& members) : decoder_(decoder), members_(members) {}

    /// A required member that is null is as missing as one that is not there, but its error's kind is
    /// `valueNotFound`.
    template <class T>
    void operator()(std::string_view key, T& value) const {
        const std::optional<Value> member = members_.find(key);
        if (!read(key, member, value) && !detail::isA<T, std::optional>)
            detail::atKey(key, [&] {
                throw JsonError("is missing",
                                member ? JsonError::Kind::valueNotFound : JsonError::Kind::keyNotFound);
            });
    }

    void operator()(std::string_view key, auto& value, DateForm form) const {
        Fields({.dates = form}, members_)(key, value);
    }

    /// Says whether the member was there.
    template <class T>
    bool orDefault(std::string_view key, T& value) const {
        return read(key, members_.find(key), value);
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
    /// Says whether the member was there and not null.
    template <class T>
    bool read(std::string_view key, const std::optional<Value>& member, T& value) const {
        if (!member || member->isNull())
            return false;
        value = detail::atKey(key, [&] { return decoder_.read<T>(*member); });
        return true;
    }

    JsonDecoder decoder_;
    const Members& members_;
};

/// The checks and conversions of single values, the same for every kind of `Value`.
template <class Value>
struct JsonDecoder::Scalars {
    static bool readBool(const Value& json);
    static std::int64_t readInteger(const Value& json);
    static double readNumber(const Value& json);
    static std::string readString(const Value& json);
    /// The string's characters, which may lie in `scratch`.
    static std::string_view readText(const Value& json, std::string& scratch);
    static Bytes readBytes(const Value& json);
    static void expectArray(const Value& json);
    static void expectObject(const Value& json);
    static Date readDate(const Value& json, DateForm form);
};

template <class T, class Value>
T JsonDecoder::read(const Value& json) const {
    using Read = Scalars<Value>;
    const auto known = []<class Enum>(std::optional<Enum> value) {
        if (!value)
            throw JsonError("is none of the known cases");
        return *value;
    };

    if constexpr (detail::Record<T>) {
        Read::expectObject(json);
        T value{};
        const typename Value::Members members(json);
        const Fields<Value> field(*this, members);
        T::codingFields(field, value);
        return value;
    } else if constexpr (std::same_as<T, Json>) {
        return json.json();
    } else if constexpr (std::same_as<T, bool>) {
        return Read::readBool(json);
    } else if constexpr (std::integral<T>) {
        const std::int64_t number = Read::readInteger(json);
        if (!std::in_range<T>(number))
            throw JsonError("is out of range");
        return static_cast<T>(number);
    } else if constexpr (std::same_as<T, double>) {
        return Read::readNumber(json);
    } else if constexpr (std::same_as<T, std::string>) {
        return Read::readString(json);
    } else if constexpr (std::same_as<T, Bytes>) {
        return Read::readBytes(json);
    } else if constexpr (std::same_as<T, Date>) {
        return Read::readDate(json, dates);
    } else if constexpr (IntegerEnum<T>) {
        return known(fromRawValue<T>(Read::readInteger(json)));
    } else if constexpr (TextEnum<T>) {
        std::string scratch;
        return known(fromRawValue<T>(Read::readText(json, scratch)));
    } else if constexpr (detail::RawText<T>) {
        T value{};
        value.rawValue = Read::readString(json);
        return value;
    } else if constexpr (detail::SelfCoding<T>) {
        return T::fromJsonValue(json.json());
    } else if constexpr (std::same_as<T, UUID>) {
        std::string scratch;
        if (const auto identifier = UUID::parse(Read::readText(json, scratch)))
            return *identifier;
        throw JsonError("is not a UUID");
    } else if constexpr (detail::isA<T, std::optional>) {
        return json.isNull() ? T() : T(read<typename T::value_type>(json));
    } else if constexpr (detail::Sequence<T>) {
        Read::expectArray(json);
        T values;
        std::size_t index = 0;
        json.forEachElement([&](const Value& element) {
            detail::atIndex(index++,
                            [&] { values.insert(values.end(), read<typename T::value_type>(element)); });
        });
        return values;
    } else if constexpr (detail::isA<T, std::map>) {
        Read::expectObject(json);
        T values;
        json.forEachMemberByKey([&](std::string_view key, const Value& member) {
            detail::atKey(detail::anyKey, [&] {
                // The key before its value, so that of two faults the key's is told.
                auto mapKey = readKey<typename T::key_type>(key);
                values.emplace(std::move(mapKey), read<typename T::mapped_type>(member));
            });
        });
        return values;
    } else {
        static_assert(detail::PayloadEnum<T>, "this type has no JSON form");
        return readCase<T>(json);
    }
}

/// The key of a map from the text of its member's key, as a document's string would give it.
template <class T>
T JsonDecoder::readKey(std::string_view key) const {
    if constexpr (std::same_as<T, std::string>) {
        return std::string(key);
    } else if constexpr (detail::RawText<T>) {
        T value{};
        value.rawValue = key;
        return value;
    } else {
        return fromJson<T>(Json(key));
    }
}

template <class T, class Value>
T JsonDecoder::readCase(const Value& json) const {
    return [&]<class... Cases>(std::type_identity<std::variant<Cases...>>) {
        Scalars<Value>::expectObject(json);
        const typename Value::Members members(json);
        if ((static_cast<int>(members.find(Cases::caseName).has_value()) + ...) != 1)
            throw JsonError("Invalid number of keys found, expected one.", JsonError::Kind::typeMismatch);
        T value{};
        ((members.find(Cases::caseName)
              ? Fields<Value>(*this, members)(Cases::caseName, value.template emplace<Cases>())
              : void()),
         ...);
        return value;
    }(std::type_identity<decltype(detail::variantOf(std::declval<T>()))>());
}

} // namespace lyrewave
