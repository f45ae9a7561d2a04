/*
 * Declares the choices that make up a widget theme, each with a `casesOf` table of its raw texts,
 * and the functions that turn a choice into a title, a font design or a font weight. A new case
 * needs a row in its table and, for the enumerations read by a switch, a branch in the lookups as
 * well.
 */
#pragma once

#include "Platform/Base/Enum.h"
#include "Platform/UI/Fonts.h"

#include <QFont>

// The theme's choices. Each codes as its raw text, the case's name, and has a title for a settings screen.

namespace lyrewave {

enum class WidgetBackgroundStyle { artworkBlur, artworkDim, solid, material, accentGradient };

// The unnamed parameter is never read: its type alone picks the overload. The texts are part of
// the form shared with other processes, so a case may be renamed in code but its text must stay.
constexpr auto casesOf(WidgetBackgroundStyle) {
    using enum WidgetBackgroundStyle;
    return namedCases<WidgetBackgroundStyle>({{artworkBlur, "artworkBlur"},
                                              {artworkDim, "artworkDim"},
                                              {solid, "solid"},
                                              {material, "material"},
                                              {accentGradient, "accentGradient"}});
}

/// `auto_` is "auto".
enum class WidgetTextColorMode { auto_, custom };

// `auto` is a keyword, hence the underscore in the case, which the raw text leaves out.
constexpr auto casesOf(WidgetTextColorMode) {
    using enum WidgetTextColorMode;
    return namedCases<WidgetTextColorMode>({{auto_, "auto"}, {custom, "custom"}});
}

enum class WidgetFontDesign { system, rounded, serif, monospaced };

constexpr auto casesOf(WidgetFontDesign) {
    using enum WidgetFontDesign;
    return namedCases<WidgetFontDesign>(
        {{system, "system"}, {rounded, "rounded"}, {serif, "serif"}, {monospaced, "monospaced"}});
}

enum class WidgetFontWeightChoice { regular, medium, semibold, bold };

constexpr auto casesOf(WidgetFontWeightChoice) {
    using enum WidgetFontWeightChoice;
    return namedCases<WidgetFontWeightChoice>(
        {{regular, "regular"}, {medium, "medium"}, {semibold, "semibold"}, {bold, "bold"}});
}

enum class WidgetControlTint { accent, monochrome };

constexpr auto casesOf(WidgetControlTint) {
    using enum WidgetControlTint;
    return namedCases<WidgetControlTint>({{accent, "accent"}, {monochrome, "monochrome"}});
}

enum class WidgetProgressStyle { bar, capsule };

constexpr auto casesOf(WidgetProgressStyle) {
    using enum WidgetProgressStyle;
    return namedCases<WidgetProgressStyle>({{bar, "bar"}, {capsule, "capsule"}});
}

// The views point to string literals, so a caller may keep them for as long as the program runs.
[[nodiscard]] std::string_view title(WidgetBackgroundStyle style);
[[nodiscard]] std::string_view title(WidgetTextColorMode mode);
[[nodiscard]] std::string_view title(WidgetFontDesign design);
[[nodiscard]] std::string_view title(WidgetFontWeightChoice weight);
[[nodiscard]] std::string_view title(WidgetControlTint tint);
[[nodiscard]] std::string_view title(WidgetProgressStyle style);

[[nodiscard]] FontDesign design(WidgetFontDesign design);
[[nodiscard]] QFont::Weight weight(WidgetFontWeightChoice weight);

} // namespace lyrewave
