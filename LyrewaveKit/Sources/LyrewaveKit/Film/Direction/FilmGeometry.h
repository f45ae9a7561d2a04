#pragma once

#include "LyrewaveKit/Film/Direction/FilmHashing.h"
#include "Platform/Base/Geometry.h"

// Film geometry is in stage points: the origin is the stage's top-left corner, x grows to the right and
// y downwards. Equality compares doubles as doubles, so 0 equals -0 and a NaN field makes a value unequal
// to itself. JSON: every key is required and written in field order; unknown keys are ignored.

namespace lyrewave {

struct FilmVector {
    double dx = 0;
    double dy = 0;

    static constexpr FilmVector zero() { return {}; }

    static void codingFields(auto& field, auto& self) {
        field("dx", self.dx);
        field("dy", self.dy);
    }

    bool operator==(const FilmVector&) const = default;
};

struct FilmPoint {
    double x = 0;
    double y = 0;

    [[nodiscard]] constexpr FilmPoint offset(FilmVector by) const { return {x + by.dx, y + by.dy}; }
    /// Euclidean, as hypot, which neither overflows nor underflows on the way.
    [[nodiscard]] double distance(FilmPoint to) const;

    static void codingFields(auto& field, auto& self) {
        field("x", self.x);
        field("y", self.y);
    }

    bool operator==(const FilmPoint&) const = default;
};

struct FilmSize {
    double width = 0;
    double height = 0;

    static void codingFields(auto& field, auto& self) {
        field("width", self.width);
        field("height", self.height);
    }

    bool operator==(const FilmSize&) const = default;
};

/// `x` and `y` are the top-left corner; `width` and `height` extend to the right and downwards.
struct FilmRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    /// The rectangle of `size` whose centre is `center`.
    [[nodiscard]] static constexpr FilmRect centered(FilmPoint center, FilmSize size) {
        return {center.x - size.width * 0.5, center.y - size.height * 0.5, size.width, size.height};
    }

    /// A screen rectangle taken as it stands, without converting coordinates; one with a negative width
    /// or height is first standardised, so that the result's width and height are never negative.
    [[nodiscard]] static FilmRect from(const Rect& rect);

    [[nodiscard]] constexpr double midX() const { return x + width * 0.5; }
    [[nodiscard]] constexpr double midY() const { return y + height * 0.5; }
    [[nodiscard]] constexpr double maxX() const { return x + width; }
    [[nodiscard]] constexpr double maxY() const { return y + height; }
    [[nodiscard]] constexpr FilmPoint center() const { return {midX(), midY()}; }
    [[nodiscard]] constexpr FilmSize size() const { return {width, height}; }

    /// Whether `other` lies wholly inside, edges included. A NaN anywhere makes it false.
    [[nodiscard]] constexpr bool contains(const FilmRect& other) const {
        return x <= other.x && other.x + other.width <= x + width && y <= other.y &&
               other.y + other.height <= y + height;
    }

    static void codingFields(auto& field, auto& self) {
        field("x", self.x);
        field("y", self.y);
        field("width", self.width);
        field("height", self.height);
    }

    bool operator==(const FilmRect&) const = default;
};

} // namespace lyrewave

template <>
struct std::hash<lyrewave::FilmVector> : lyrewave::FilmHash<lyrewave::FilmVector> {};
template <>
struct std::hash<lyrewave::FilmPoint> : lyrewave::FilmHash<lyrewave::FilmPoint> {};
template <>
struct std::hash<lyrewave::FilmSize> : lyrewave::FilmHash<lyrewave::FilmSize> {};
template <>
struct std::hash<lyrewave::FilmRect> : lyrewave::FilmHash<lyrewave::FilmRect> {};
