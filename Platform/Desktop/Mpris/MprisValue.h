#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lyrewave {

/// An object path, `o` on the bus, as in `mpris:trackid`.
struct MprisObjectPath {
    std::string path;

    bool operator==(const MprisObjectPath&) const = default;
};

struct MprisValue;
using MprisList = std::vector<MprisValue>;
/// A dictionary, `a{sv}` on the bus, as `Metadata` and the answer of GetAll.
using MprisMap = std::map<std::string, MprisValue, std::less<>>;

/// A value that a player sends or is sent. Integers keep their sign: every signed type reads as `x`,
/// every unsigned one as `t`. Sent, a list whose items are all texts or all object paths goes as `as` or
/// `ao`, any other as `av`, and a dictionary as `a{sv}`.
struct MprisValue {
    using Content = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string,
                                 MprisObjectPath, MprisList, MprisMap>;

    MprisValue() = default;
    MprisValue(bool value) : content(value) {}
    template <std::signed_integral T>
    MprisValue(T value) : content(std::int64_t{value}) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    MprisValue(T value) : content(std::uint64_t{value}) {}
    MprisValue(double value) : content(value) {}
    MprisValue(std::string value) : content(std::move(value)) {}
    MprisValue(const char* value) : content(std::string(value)) {}
    MprisValue(MprisObjectPath value) : content(std::move(value)) {}
    MprisValue(MprisList value) : content(std::move(value)) {}
    MprisValue(MprisMap value) : content(std::move(value)) {}

    bool operator==(const MprisValue&) const = default;

    // Readings in the forms that players use. Each gives nothing for a value of another kind.

    /// A text, or an object path's text.
    [[nodiscard]] std::optional<std::string> text() const;
    /// A list of texts, or one text alone: players send `xesam:artist` and `xesam:genre` either way.
    [[nodiscard]] std::optional<std::vector<std::string>> texts() const;
    /// Any integer that fits, or a real without a fraction within range (`mpris:length` comes as x, t, i,
    /// u or d).
    [[nodiscard]] std::optional<std::int64_t> integer() const;
    /// Any number.
    [[nodiscard]] std::optional<double> number() const;
    [[nodiscard]] std::optional<bool> boolean() const;
    [[nodiscard]] const MprisMap* map() const;
    [[nodiscard]] const MprisList* list() const;

    Content content;
};

} // namespace lyrewave
