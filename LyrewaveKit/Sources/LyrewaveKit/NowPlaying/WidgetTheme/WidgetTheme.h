#pragma once

#include "LyrewaveKit/NowPlaying/WidgetTheme/CodableColor.h"
#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetStyles.h"

namespace lyrewave {

/// The style of the native now-playing card. Its JSON form, its raw values and its default are shared
/// with other processes: the main app writes it, the system widget and widget pages read it. Decoding
/// needs every key with a valid value; a caller that must have a theme falls back to `default_()`.
struct WidgetTheme {
    CodableColor accent = CodableColor::defaultAccent;
    WidgetTextColorMode textColorMode = WidgetTextColorMode::auto_;
    CodableColor customTextColor = CodableColor::white;
    WidgetBackgroundStyle background = WidgetBackgroundStyle::artworkBlur;
    CodableColor backgroundColor = CodableColor::black;
    double backgroundOpacity = 1.0;
    double cardCornerRadius = 18.0;
    double artworkCornerRadius = 10.0;
    bool artworkShadow = true;
    WidgetFontDesign fontDesign = WidgetFontDesign::rounded;
    WidgetFontWeightChoice fontWeight = WidgetFontWeightChoice::semibold;
    WidgetControlTint controlTint = WidgetControlTint::accent;
    WidgetProgressStyle progressStyle = WidgetProgressStyle::capsule;

    /// The theme of a card that nobody has styled: the field defaults above.
    [[nodiscard]] static const WidgetTheme& default_();

    static void codingFields(auto& field, auto& self) {
        field("accent", self.accent);
        field("textColorMode", self.textColorMode);
        field("customTextColor", self.customTextColor);
        field("background", self.background);
        field("backgroundColor", self.backgroundColor);
        field("backgroundOpacity", self.backgroundOpacity);
        field("cardCornerRadius", self.cardCornerRadius);
        field("artworkCornerRadius", self.artworkCornerRadius);
        field("artworkShadow", self.artworkShadow);
        field("fontDesign", self.fontDesign);
        field("fontWeight", self.fontWeight);
        field("controlTint", self.controlTint);
        field("progressStyle", self.progressStyle);
    }

    /// Exact: no tolerance for the numbers.
    bool operator==(const WidgetTheme&) const = default;
};

} // namespace lyrewave
