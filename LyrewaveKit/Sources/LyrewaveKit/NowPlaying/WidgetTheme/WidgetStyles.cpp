/*
 * Turns a theme's choices into what the interface needs: a title to show for each one, and the
 * font design and weight to draw with. The functions are plain lookups that share no state. The
 * titles are display text alone, while the stored form comes from the raw texts in `casesOf`, so
 * rewording a title leaves saved themes readable.
 */
#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetStyles.h"

namespace lyrewave {

std::string_view title(WidgetBackgroundStyle style) {
    switch (style) {
    case WidgetBackgroundStyle::artworkBlur:
        return "Artwork (blurred)";
    case WidgetBackgroundStyle::artworkDim:
        return "Artwork (dimmed)";
    case WidgetBackgroundStyle::solid:
        return "Solid color";
    case WidgetBackgroundStyle::material:
        return "Material";
    case WidgetBackgroundStyle::accentGradient:
        return "Accent gradient";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast, and gives an
    // empty title. The switch has no `default`, so a compiler can warn about a new case that lacks
    // a title.
    return {};
}

std::string_view title(WidgetTextColorMode mode) {
    // Whatever is not `auto_` reads as "Custom"; a third mode would do so too until it had a
    // branch here.
    return mode == WidgetTextColorMode::auto_ ? "Automatic" : "Custom";
}

std::string_view title(WidgetFontDesign design) {
    switch (design) {
    case WidgetFontDesign::system:
        return "System";
    case WidgetFontDesign::rounded:
        return "Rounded";
    case WidgetFontDesign::serif:
        return "Serif";
    case WidgetFontDesign::monospaced:
        return "Monospaced";
    }
    return {};
}

std::string_view title(WidgetFontWeightChoice weight) {
    switch (weight) {
    case WidgetFontWeightChoice::regular:
        return "Regular";
    case WidgetFontWeightChoice::medium:
        return "Medium";
    case WidgetFontWeightChoice::semibold:
        return "Semibold";
    case WidgetFontWeightChoice::bold:
        return "Bold";
    }
    return {};
}

std::string_view title(WidgetControlTint tint) {
    return tint == WidgetControlTint::accent ? "Accent" : "Monochrome";
}

std::string_view title(WidgetProgressStyle style) {
    return style == WidgetProgressStyle::bar ? "Bar" : "Capsule";
}

FontDesign design(WidgetFontDesign design) {
    switch (design) {
    case WidgetFontDesign::system:
        return FontDesign::standard;
    case WidgetFontDesign::rounded:
        return FontDesign::rounded;
    case WidgetFontDesign::serif:
        return FontDesign::serif;
    case WidgetFontDesign::monospaced:
        return FontDesign::monospaced;
    }
    // A value outside the enumeration gets the same design as `system`.
    return FontDesign::standard;
}

QFont::Weight weight(WidgetFontWeightChoice weight) {
    switch (weight) {
    case WidgetFontWeightChoice::regular:
        return QFont::Normal;
    case WidgetFontWeightChoice::medium:
        return QFont::Medium;
    case WidgetFontWeightChoice::semibold:
        return QFont::DemiBold;
    case WidgetFontWeightChoice::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

} // namespace lyrewave
