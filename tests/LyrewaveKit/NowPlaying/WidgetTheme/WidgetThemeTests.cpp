/*
 * Pins down the stored JSON form of a widget theme and the values around it. Themes are encoded,
 * parsed into a Json value, changed member by member and decoded again, which shows what decoding
 * accepts and what it refuses. Further tests cover exact comparison, the titles and raw values of
 * the choices, and the conversion between QColor and the stored colour.
 */
#include "LyrewaveKit/NowPlaying/WidgetTheme/WidgetTheme.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

// Parses the encoder's output again, so tests compare and edit members and not a piece of text.
[[nodiscard]] Json encoded(const WidgetTheme& theme) {
    return Json::parse(XPCCodableHelpers::encoder().encode(theme));
}

// Gives std::nullopt for a theme that is refused; there is no partly filled result.
[[nodiscard]] std::optional<WidgetTheme> decoded(const Json& json) {
    return XPCCodableHelpers::decode<WidgetTheme>(json.serialize());
}

TEST(WidgetTheme, TheDefaultCodesAsTheSharedFormAndBack) {
    const Json json = encoded(WidgetTheme::default_());
    // Whole numbers read back as integers, which is how the expected text writes them too.
    EXPECT_EQ(json, Json::parse(toBytes(R"({
        "accent": {"red": 1, "green": 0.18, "blue": 0.33, "opacity": 1},
        "textColorMode": "auto",
        "customTextColor": {"red": 1, "green": 1, "blue": 1, "opacity": 1},
        "background": "artworkBlur",
        "backgroundColor": {"red": 0, "green": 0, "blue": 0, "opacity": 1},
        "backgroundOpacity": 1,
        "cardCornerRadius": 18,
        "artworkCornerRadius": 10,
        "artworkShadow": true,
        "fontDesign": "rounded",
        "fontWeight": "semibold",
        "controlTint": "accent",
        "progressStyle": "capsule"})")));
    // The way back must give an equal theme, so a field lost in either direction shows here or in
    // the text above.
    EXPECT_EQ(decoded(json), WidgetTheme::default_());
    EXPECT_EQ(WidgetTheme::default_().accent, CodableColor::defaultAccent);
}

TEST(WidgetTheme, DecodesOnlyAWholeThemeOfKnownValues) {
    const Json whole = encoded(WidgetTheme::default_());
    // Copies the whole theme before each change, so every case differs from a valid theme in just
    // the one way its name tells.
    const auto changed = [&](const std::function<void(Json::Object&)>& change) {
        Json::Object members = *whole.getIf<Json::Object>();
        change(members);
        return Json(members);
    };
    // Neither a missing key nor a null falls back to a default, in a nested colour as little as at
    // the top. Raw values match by exact case, and types aren't converted: 1 is no boolean and
    // "18" is no number.
    const std::pair<std::string_view, Json> refused[] = {
        {"without progressStyle", changed([](auto& members) { members.erase("progressStyle"); })},
        {"a null background", changed([](auto& members) { members["background"] = nullptr; })},
        {"a colour without opacity",
         changed([](auto& members) { members["accent"].template getIf<Json::Object>()->erase("opacity"); })},
        {"gradient", changed([](auto& members) { members["background"] = "gradient"; })},
        {"ArtworkBlur", changed([](auto& members) { members["background"] = "ArtworkBlur"; })},
        {"a shadow of 1", changed([](auto& members) { members["artworkShadow"] = 1; })},
        {"a radius as text", changed([](auto& members) { members["cardCornerRadius"] = "18"; })},
    };
    for (const auto& [name, json] : refused)
        EXPECT_EQ(decoded(json), std::nullopt) << name;

    // Unknown keys are ignored at both levels, so a theme with additional members still decodes. A
    // red of 1.5 lies outside 0 to 1 and is kept as it is.
    const std::optional<WidgetTheme> extra = decoded(changed([](auto& members) {
        members["sparkle"] = true;
        (*members["accent"].template getIf<Json::Object>())["hue"] = 3.0;
        (*members["accent"].template getIf<Json::Object>())["red"] = 1.5;
    }));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->accent.red, 1.5) << "nothing clamps a component";
}

TEST(WidgetTheme, ComparesEveryFieldExactly) {
    WidgetTheme shadowless = WidgetTheme::default_();
    shadowless.artworkShadow = false;
    WidgetTheme fainter = WidgetTheme::default_();
    // A difference of one millionth is enough to make two themes unequal, so the comparison has no
    // tolerance.
    fainter.backgroundOpacity -= 0.000001;
    EXPECT_NE(shadowless, WidgetTheme::default_());
    EXPECT_NE(fainter, WidgetTheme::default_());
    EXPECT_EQ(WidgetTheme(WidgetTheme::default_()), WidgetTheme::default_());
}

TEST(WidgetTheme, NamesItsChoices) {
    EXPECT_EQ(title(WidgetFontWeightChoice::semibold), "Semibold");
    EXPECT_EQ(title(WidgetFontDesign::monospaced), "Monospaced");
    EXPECT_EQ(title(WidgetBackgroundStyle::artworkBlur), "Artwork (blurred)");
    EXPECT_EQ(title(WidgetBackgroundStyle::solid), "Solid color");
    EXPECT_EQ(title(WidgetTextColorMode::auto_), "Automatic");
    EXPECT_EQ(title(WidgetControlTint::monochrome), "Monochrome");
    EXPECT_EQ(title(WidgetProgressStyle::capsule), "Capsule");
    // The enumerator ends in an underscore because auto is a C++ keyword; the stored text has
    // none.
    EXPECT_EQ(rawValue(WidgetTextColorMode::auto_), "auto");
    EXPECT_EQ(fromRawValue<WidgetBackgroundStyle>("accentGradient"), WidgetBackgroundStyle::accentGradient);
    // Raw values are case sensitive: the enumerator is solid, so "Solid" finds nothing.
    EXPECT_EQ(fromRawValue<WidgetBackgroundStyle>("Solid"), std::nullopt);
    // Fails when a style is added or removed, a reminder to look at the titles and raw values as
    // well.
    EXPECT_EQ(allCases<WidgetBackgroundStyle>().size(), 5U);
    EXPECT_EQ(weight(WidgetFontWeightChoice::semibold), QFont::DemiBold);
    EXPECT_EQ(design(WidgetFontDesign::system), FontDesign::standard);
}

TEST(CodableColor, TakesTheSrgbComponentsOfAColour) {
    const CodableColor red(QColor::fromRgbF(1, 0, 0, 0.5f));
    EXPECT_DOUBLE_EQ(red.red, 1);
    EXPECT_DOUBLE_EQ(red.green, 0);
    // QColor keeps 16 bits per component, so 0.5 comes back as 32768 / 65535, about 0.500008. The
    // values 1 and 0 are exact, this one needs a tolerance.
    EXPECT_NEAR(red.opacity, 0.5, 1e-4);
    // Hue 240 at full saturation and value is pure blue. The colour must be converted to RGB
    // first, or the hue's own numbers would be taken for components.
    const CodableColor fromHsv(QColor::fromHsv(240, 255, 255));
    EXPECT_NEAR(fromHsv.blue, 1, 1e-4);
    EXPECT_NEAR(fromHsv.red, 0, 1e-4);
    // A default-made QColor is invalid and is turned into white, not into the black its RGB
    // getters would give.
    EXPECT_EQ(CodableColor(QColor()), CodableColor::white) << "a colour with no components";
    EXPECT_NEAR(CodableColor::defaultAccent.color().greenF(), 0.18, 1e-3);
}

} // namespace
} // namespace lyrewave::test
