#pragma once

#include "Platform/Base/Enum.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Coding/PropertyList.h"

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The forms in which a setting's value is kept in a defaults domain. A form names the `Value` that the
/// program sees, reads it from what is stored (nothing when the stored value is not of the form), and
/// writes it as what to store (nothing when the key is to go). A write throws `JsonError` for a value
/// that the form cannot hold, such as a number in JSON that is not finite.
namespace lyrewave::Stored {

template <class Form>
concept StoredForm = requires(const PropertyList& stored, const typename Form::Value& value) {
    { Form::read(stored) } -> std::same_as<std::optional<typename Form::Value>>;
    { Form::write(value) } -> std::same_as<std::optional<PropertyList>>;
};

/// One value of a property-list kind: Boolean, integer, double, text, data or date.
template <class T>
struct Plain {
    using Value = T;
    static std::optional<T> read(const PropertyList& stored) {
        const T* value = stored.getIf<T>();
        return value ? std::optional(*value) : std::nullopt;
    }
    static std::optional<PropertyList> write(const T& value) { return PropertyList(value); }
};

/// As `Plain`, and none removes the key.
template <class T>
struct Maybe {
    using Value = std::optional<T>;
    static std::optional<Value> read(const PropertyList& stored) {
        const T* value = stored.getIf<T>();
        return value ? std::optional<Value>(*value) : std::nullopt;
    }
    static std::optional<PropertyList> write(const Value& value) {
        return value ? std::optional<PropertyList>(*value) : std::nullopt;
    }
};

/// Text, where none and the empty text both remove the key.
struct NonEmptyText : Maybe<std::string> {
    static std::optional<PropertyList> write(const Value& value) {
        return value && !value->empty() ? std::optional<PropertyList>(*value) : std::nullopt;
    }
};

/// An integer enumeration as its raw value; a number of no case reads as no value.
template <IntegerEnum E>
struct RawValue {
    using Value = E;
    static std::optional<E> read(const PropertyList& stored) {
        const auto* raw = stored.getIf<std::int64_t>();
        return raw ? fromRawValue<E>(*raw) : std::nullopt;
    }
    static std::optional<PropertyList> write(E value) { return PropertyList(std::int64_t{rawValue(value)}); }
};

/// An array of text that reads only when every element is text.
struct Texts {
    using Value = std::vector<std::string>;
    static std::optional<Value> read(const PropertyList& stored);
    static std::optional<PropertyList> write(const Value& texts);
};

/// An array read for its elements that are text, skipping the others.
struct TextElements : Texts {
    static std::optional<Value> read(const PropertyList& stored);
};

/// A dictionary read for its entries whose value is text, skipping the others.
struct TextTable {
    using Value = std::map<std::string, std::string>;
    static std::optional<Value> read(const PropertyList& stored);
    static std::optional<PropertyList> write(const Value& table);
};

/// A dictionary of text that reads only when every value is text; an empty one removes the key.
struct WholeTextTable : TextTable {
    static std::optional<Value> read(const PropertyList& stored);
    static std::optional<PropertyList> write(const Value& table);
};

/// Each read and each write of a JSON form makes its coder anew, with the default settings.
struct DefaultCoding {
    static JsonEncoder encoder() { return {}; }
    static JsonDecoder decoder() { return {}; }
};

/// Data holding the JSON of the value, in the coding that `Coding` gives.
template <class T, class Coding = DefaultCoding>
struct JsonOf {
    using Value = T;
    static std::optional<T> read(const PropertyList& stored) {
        const Bytes* data = stored.getIf<Bytes>();
        return data ? Coding::decoder().template tryDecode<T>(*data) : std::nullopt;
    }
    static std::optional<PropertyList> write(const T& value) { return Coding::encoder().encode(value); }
};

/// As `JsonOf`, and none, or a value that cannot be written, removes the key.
template <class T, class Coding = DefaultCoding>
struct MaybeJsonOf {
    using Value = std::optional<T>;
    static std::optional<Value> read(const PropertyList& stored) {
        auto value = JsonOf<T, Coding>::read(stored);
        return value ? std::optional<Value>(std::move(value)) : std::nullopt;
    }
    static std::optional<PropertyList> write(const Value& value) {
        const auto data = value ? Coding::encoder().tryEncode(*value) : std::nullopt;
        return data ? std::optional<PropertyList>(*data) : std::nullopt;
    }
};

} // namespace lyrewave::Stored
