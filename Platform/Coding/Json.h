#pragma once

#include "Platform/Base/Bytes.h"

#include <exception>
#include <map>
#include <string>
#include <variant>

namespace lyrewave {

/// Says what is wrong and where. It never quotes the input, which may be private.
class JsonError : public std::exception {
public:
    explicit JsonError(std::string_view reason) : description_("$: " + std::string(reason)) {}

    /// Extends the path outwards by one step, such as ".title" or "[2]".
    void prependPath(std::string_view step) { description_.insert(1, step); }

    /// For example "$.track.title: expected a string".
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

enum class JsonLayout { compact, pretty };

/// A JSON document of any shape. Types with a fixed shape use `JsonEncoder` and `JsonDecoder` instead.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json, std::less<>>;
    using Value = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object>;

    /// The deepest nesting that `parse` accepts.
    static constexpr std::size_t maximumDepth = 128;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(std::same_as<bool> auto truth) : value_(truth) {}
    Json(std::signed_integral auto number) : value_(std::int64_t{number}) {}
    Json(double number) : value_(number) {}
    Json(std::string text) : value_(std::move(text)) {}
    Json(std::string_view text) : value_(std::string(text)) {}
    Json(const char* text) : value_(std::string(text)) {}
    Json(Array elements) : value_(std::move(elements)) {}
    Json(Object members) : value_(std::move(members)) {}

    /// Reads one UTF-8 document, or throws `JsonError`. Of members with one name the last counts.
    [[nodiscard]] static Json parse(ByteView text);

    /// Members come sorted by key, slashes unescaped and whole numbers without a fraction. Throws
    /// `JsonError` for a number that is not finite and for invalid UTF-8.
    [[nodiscard]] Bytes serialize(JsonLayout layout = JsonLayout::compact) const;

    /// The value when it has that type, else null.
    template <class T>
    [[nodiscard]] const T* getIf() const {
        return std::get_if<T>(&value_);
    }
    template <class T>
    [[nodiscard]] T* getIf() {
        return std::get_if<T>(&value_);
    }

    /// A member of an object; null when there is none, or this is no object.
    [[nodiscard]] const Json* find(std::string_view key) const;
    [[nodiscard]] bool isNull() const { return getIf<std::nullptr_t>() != nullptr; }
    [[nodiscard]] const Value& value() const { return value_; }

    bool operator==(const Json& other) const;

private:
    Value value_;
};

} // namespace lyrewave
