#pragma once

#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

/// Says what is wrong and where. It never quotes the input, which may be private.
class JsonError : public std::exception {
public:
    /// What a reader found, so that a caller can tell a missing member from a null or a mistyped one.
    enum class Kind {
        /// Not JSON, a value outside what the type takes, or a text that names no case.
        dataCorrupted,
        /// A required member is not there.
        keyNotFound,
        /// A required member is null.
        valueNotFound,
        /// A value of another JSON type, such as a string for a number.
        typeMismatch,
    };

    explicit JsonError(std::string_view reason, Kind kind = Kind::dataCorrupted)
        : description_("$: " + std::string(reason)), kind_(kind) {}

    /// Extends the path outwards by one step, such as ".title" or "[2]".
    void prependPath(std::string_view step) { description_.insert(1, step); }

    /// For example "$.track.title: expected a string".
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }
    [[nodiscard]] Kind kind() const { return kind_; }

private:
    std::string description_;
    Kind kind_;
};

enum class JsonLayout { compact, pretty };

enum class JsonKeyOrder {
    /// By key, byte by byte: the same members always give the same text.
    sorted,
    /// As the members were first added: a record's fields in the order it lists them, a parsed
    /// document's in the order it had them.
    added,
};

/// How a document is written beyond its layout.
struct JsonStyle {
    JsonLayout layout = JsonLayout::compact;
    JsonKeyOrder keys = JsonKeyOrder::sorted;
    /// "/" as "\/", so that a text such as "</script>" can stand inside a page's script.
    bool escapesSlashes = false;
    /// U+2028 and U+2029 as "\u2028" and "\u2029", which end a line in older script parsers.
    bool escapesLineSeparators = false;
};

class Json;

/// The members of a JSON object. It iterates by key, and also keeps the order in which keys first came,
/// which a writer may follow. Equality ignores that order.
class JsonObject {
public:
    using Map = std::map<std::string, Json, std::less<>>;
    using value_type = Map::value_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    JsonObject() = default;
    JsonObject(std::initializer_list<value_type> members);

    // Defined below Json, which they need whole.
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;
    [[nodiscard]] iterator begin();
    [[nodiscard]] iterator end();
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;

    [[nodiscard]] const_iterator find(std::string_view key) const;
    [[nodiscard]] iterator find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] std::size_t count(std::string_view key) const;

    /// Adds the member unless the key is there already.
    std::pair<iterator, bool> emplace(std::string_view key, Json value);
    /// Adds the member, or replaces the value of the key where it stands.
    std::pair<iterator, bool> insert_or_assign(std::string key, Json value);
    /// The value of the key, added as null when it is not there.
    Json& operator[](std::string_view key);
    std::size_t erase(std::string_view key);

    /// Every key, in the order in which it was first added.
    [[nodiscard]] const std::vector<std::string>& keysInOrder() const { return order_; }

    bool operator==(const JsonObject& other) const;

private:
    Map members_;
    std::vector<std::string> order_;
};

/// A JSON document of any shape. Types with a fixed shape use `JsonEncoder` and `JsonDecoder` instead.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = JsonObject;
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
    /// As above, in the given style.
    [[nodiscard]] Bytes serialize(const JsonStyle& style) const;

    /// The value when it has that type, else null.
    template <class T>
    [[nodiscard]] const T* getIf() const {
        return std::get_if<T>(&value_);
    }
    template <class T>
    [[nodiscard]] T* getIf() {
        return std::get_if<T>(&value_);
    }

    /// A whole number above the largest `std::int64_t`, up to the largest `std::uint64_t`, as `parse`
    /// reads one: a double, as for every other reader, that also keeps the number exactly and writes it
    /// back digit for digit.
    [[nodiscard]] static Json largeWhole(std::uint64_t number);
    /// That exact number, for a value made so; nothing for every other value.
    [[nodiscard]] std::optional<std::uint64_t> exactLargeWhole() const {
        return largeWhole_ ? std::optional(largeWhole_) : std::nullopt;
    }

    /// A member of an object; null when there is none, or this is no object.
    [[nodiscard]] const Json* find(std::string_view key) const;
    [[nodiscard]] bool isNull() const { return getIf<std::nullptr_t>() != nullptr; }
    [[nodiscard]] const Value& value() const { return value_; }

    bool operator==(const Json& other) const;

private:
    Value value_;
    /// Not zero only for a large whole number, which no `std::int64_t` holds.
    std::uint64_t largeWhole_ = 0;
};

inline JsonObject::const_iterator JsonObject::begin() const {
    return members_.begin();
}
inline JsonObject::const_iterator JsonObject::end() const {
    return members_.end();
}
inline JsonObject::iterator JsonObject::begin() {
    return members_.begin();
}
inline JsonObject::iterator JsonObject::end() {
    return members_.end();
}
inline std::size_t JsonObject::size() const {
    return members_.size();
}
inline bool JsonObject::empty() const {
    return members_.empty();
}
inline JsonObject::const_iterator JsonObject::find(std::string_view key) const {
    return members_.find(key);
}
inline JsonObject::iterator JsonObject::find(std::string_view key) {
    return members_.find(key);
}
inline bool JsonObject::contains(std::string_view key) const {
    return members_.contains(key);
}
inline std::size_t JsonObject::count(std::string_view key) const {
    return members_.count(key);
}

} // namespace lyrewave
