#pragma once

#include <QColor>

namespace lyrewave {

/// A colour as the theme stores it: sRGB components and an opacity, nominally 0 to 1. Nothing clamps them,
/// neither here nor when they are read from JSON.
struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 0;

    CodableColor() = default;
    CodableColor(double red, double green, double blue, double opacity)
        : red(red), green(green), blue(blue), opacity(opacity) {}
    /// The colour's components in sRGB; white for a colour that has none, such as an invalid one.
    explicit CodableColor(const QColor& color);

    static const CodableColor white;
    static const CodableColor black;
    static const CodableColor defaultAccent;

    /// An sRGB colour of the four components; one outside 0 to 1 makes an extended one.
    [[nodiscard]] QColor color() const;

    static void codingFields(auto& field, auto& self) {
        field("red", self.red);
        field("green", self.green);
        field("blue", self.blue);
        field("opacity", self.opacity);
    }

    bool operator==(const CodableColor&) const = default;
};

inline const CodableColor CodableColor::white{1, 1, 1, 1};
inline const CodableColor CodableColor::black{0, 0, 0, 1};
inline const CodableColor CodableColor::defaultAccent{1.0, 0.18, 0.33, 1.0};

} // namespace lyrewave
