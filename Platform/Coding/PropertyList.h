#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Base/Date.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

/// Says why a property list could not be read or written. It never quotes the content.
class PropertyListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One value of a property list. Its kinds stay apart: an integer is never a Boolean or a double.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList, std::less<>>;
    using Value = std::variant<bool, std::int64_t, double, std::string, Bytes, Date, Array, Dictionary>;

    PropertyList() = default;
    PropertyList(std::same_as<bool> auto truth) : value_(truth) {}
    PropertyList(std::signed_integral auto number) : value_(std::int64_t{number}) {}
    PropertyList(double number) : value_(number) {}
    PropertyList(std::string text) : value_(std::move(text)) {}
    PropertyList(std::string_view text) : value_(std::string(text)) {}
    PropertyList(const char* text) : value_(std::string(text)) {}
    PropertyList(Bytes data) : value_(std::move(data)) {}
    PropertyList(Date date) : value_(date) {}
    PropertyList(Array elements) : value_(std::move(elements)) {}
    PropertyList(Dictionary members) : value_(std::move(members)) {}

    /// Reads an XML or binary property list. Throws `PropertyListError`.
    [[nodiscard]] static PropertyList parse(ByteView content);

    /// The XML form. Dates keep whole seconds, as that form does; a date beyond what it can hold
    /// (before 1933 or after 2069) throws `PropertyListError`, and so does text that is not UTF-8.
    [[nodiscard]] Bytes serialize() const;

    /// The value when it has that kind, else null.
    template <class T>
    [[nodiscard]] const T* getIf() const {
        return std::get_if<T>(&value_);
    }

    [[nodiscard]] const Value& value() const { return value_; }

    bool operator==(const PropertyList&) const = default;

private:
    Value value_ = Dictionary();
};

} // namespace lyrewave
