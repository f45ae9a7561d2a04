#pragma once

#include "Platform/Base/Enum.h"

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Film values hash through the same field lists that drive their JSON form, so that a field added to a
// type is hashed as soon as it is coded. Equal values hash alike: a double is hashed as its value, with
// -0 as 0; a text enumeration as its raw text; an optional with a mark of presence first; an enumeration
// with payloads as its case's position, then the payload.

namespace lyrewave {

/// FNV-1a over the bytes that a value's fields feed it.
class FilmHasher {
public:
    [[nodiscard]] std::uint64_t value() const { return state_; }

    void add(double number) {
        // Adding 0.0 turns -0 into +0 and changes nothing else.
        bytes(std::bit_cast<std::uint64_t>(number + 0.0));
    }
    void add(bool truth) { bytes(truth ? 1u : 0u); }
    void add(std::int64_t number) { bytes(static_cast<std::uint64_t>(number)); }
    void add(std::uint64_t number) { bytes(number); }
    void add(std::string_view text) {
        bytes(text.size());
        for (const char character : text)
            byte(static_cast<unsigned char>(character));
    }
    void add(const std::string& text) { add(std::string_view(text)); }

    template <class E>
        requires TextEnum<E>
    void add(E value) {
        add(rawValue(value));
    }

    template <class T>
    void add(const std::optional<T>& value) {
        add(value.has_value());
        if (value)
            add(*value);
    }

    template <class T>
    void add(const std::vector<T>& values) {
        bytes(values.size());
        for (const auto& element : values)
            add(element);
    }

    template <class K, class V, class C>
    void add(const std::map<K, V, C>& values) {
        bytes(values.size());
        for (const auto& [key, element] : values) {
            add(key);
            add(element);
        }
    }

    template <class T>
        requires requires(FilmHasher& hasher, const T& value) { T::codingFields(hasher, value); }
    void add(const T& value) {
        T::codingFields(*this, value);
    }

    template <class T>
        requires requires(const T& value) {
            value.index();
            std::visit([](const auto&) {}, value);
        }
    void add(const T& value) {
        bytes(value.index());
        std::visit([this](const auto& payload) { this->add(payload); }, value);
    }

    /// As a field list calls it.
    void operator()(std::string_view, const auto& value) { add(value); }

private:
    void bytes(std::uint64_t number) {
        for (int shift = 0; shift < 64; shift += 8)
            byte(static_cast<unsigned char>(number >> shift));
    }
    void byte(unsigned char value) {
        state_ ^= value;
        state_ *= 1099511628211u;
    }

    std::uint64_t state_ = 14695981039346656037u;
};

template <class T>
[[nodiscard]] std::size_t filmHash(const T& value) {
    FilmHasher hasher;
    hasher.add(value);
    return static_cast<std::size_t>(hasher.value());
}

/// The `std::hash` of a film value: `template <> struct std::hash<FilmPoint> : FilmHash<FilmPoint> {};`
template <class T>
struct FilmHash {
    std::size_t operator()(const T& value) const { return filmHash(value); }
};

} // namespace lyrewave
