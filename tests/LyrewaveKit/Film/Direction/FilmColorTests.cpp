/*
 * Checks the system colours' channel values, luminance and light or dark appearance against a
 * table, then the blend that mixes two colours in OKLab. The blend eases its progress with the
 * pointer choreography's smootherstep and converts the mix back to RGB. Exact comparisons are kept
 * for values that skip the conversion or survive it unrounded; the others get a tolerance.
 */
#include "LyrewaveKit/Film/Direction/FilmColorBlend.h"
#include "LyrewaveKit/Film/Direction/FilmPointerChoreography.h"

#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

// The channels are given twice, packed in rgb and as separate numbers from 0 to 255, so the
// unpacking is tested against independent values.
struct ColorCase {
    FilmSystemColor color;
    std::uint32_t rgb;
    int red, green, blue;
    double luminance;
    FilmAppearance appearance;
};

TEST(FilmColor, HasItsValuesLuminanceAndAppearance) {
    using enum FilmSystemColor;
    using enum FilmAppearance;
    // The switch from dark to light lies between green at 0.4230 and cyan at 0.4353. A changed
    // colour value in that range can flip its appearance.
    const ColorCase cases[] = {
        {red, 0xFF383C, 255, 56, 60, 0.2441, dark},     {orange, 0xFF8D28, 255, 141, 40, 0.4046, dark},
        {yellow, 0xFFCC00, 255, 204, 0, 0.6445, light}, {green, 0x34C759, 52, 199, 89, 0.4230, dark},
        {mint, 0x00C8B3, 0, 200, 179, 0.4456, light},   {teal, 0x00C3D0, 0, 195, 208, 0.4358, light},
        {cyan, 0x00C0E8, 0, 192, 232, 0.4353, light},   {blue, 0x0088FF, 0, 136, 255, 0.2483, dark},
        {indigo, 0x6155F5, 97, 85, 245, 0.1563, dark},  {purple, 0xCB30E0, 203, 48, 224, 0.2019, dark},
        {pink, 0xFF2D55, 255, 45, 85, 0.2379, dark},
    };
    // Makes the test fail when a colour is added to the enum without a row here.
    ASSERT_EQ(std::size(cases), allCases<FilmSystemColor>().size());
    for (const ColorCase& expected : cases) {
        const auto name = rawValue(expected.color);
        EXPECT_EQ(rgb(expected.color), expected.rgb) << name;
        EXPECT_EQ(components(expected.color),
                  (FilmRGB{expected.red / 255.0, expected.green / 255.0, expected.blue / 255.0}))
            << name;
        // The table is rounded to four decimals, so half a unit of the last one is allowed.
        EXPECT_NEAR(relativeLuminance(expected.color), expected.luminance, 0.00005) << name;
        EXPECT_EQ(appearance(expected.color), expected.appearance) << name;
        EXPECT_EQ(fromRawValue<FilmSystemColor>(name), expected.color);
    }
    // Raw names are matched with their case, and an unknown name gives an empty optional instead
    // of a default.
    EXPECT_EQ(fromRawValue<FilmSystemColor>("Red"), std::nullopt);
    EXPECT_EQ(fromRawValue<FilmAppearance>("dark"), FilmAppearance::dark);
    EXPECT_EQ(fromRawValue<FilmAppearance>("Dark"), std::nullopt);
}

TEST(FilmColor, LinearisesBelowTheGuidelinesThreshold) {
    // 0.035 lies between the luminance formula's 0.03928 and the sRGB curve's 0.04045.
    EXPECT_EQ(FilmColors::relativeLuminance(0.035, 0, 0), 0.2126 * (0.035 / 12.92));
    // Written as a sum so that the exact comparison doesn't rely on the three weights adding up to
    // precisely 1 in doubles.
    EXPECT_EQ(FilmColors::relativeLuminance(1, 1, 1), 0.2126 + 0.7152 + 0.0722);
    EXPECT_EQ(FilmColors::relativeLuminance(0, 0, 0), 0);
}

TEST(FilmColorBlend, BringsEverySystemColourBackFromOKLabWithinAMillionth) {
    for (const FilmSystemColor color : allCases<FilmSystemColor>()) {
        const FilmRGB original = components(color);
        const FilmRGB back = FilmColorBlend::rgb(FilmColorBlend::oklab(original));
        // The conversion there and back uses cube roots and rounded matrices, so the channels
        // return close to their start, not bit for bit.
        EXPECT_NEAR(back.red, original.red, 1e-6) << rawValue(color);
        EXPECT_NEAR(back.green, original.green, 1e-6) << rawValue(color);
        EXPECT_NEAR(back.blue, original.blue, 1e-6) << rawValue(color);
    }
    // White must have full lightness and practically no a or b; an error in the matrices would
    // show up as a tint.
    const FilmColorBlend::OKLab white = FilmColorBlend::oklab({1, 1, 1});
    EXPECT_NEAR(white.l, 1, 1e-7);
    EXPECT_NEAR(white.a, 0, 1e-7);
    EXPECT_NEAR(white.b, 0, 1e-7);
    EXPECT_EQ(FilmColorBlend::oklab({0, 0, 0}), (FilmColorBlend::OKLab{0, 0, 0}));
    // Out-of-gamut Lab is clamped in linear light.
    const FilmRGB bright = FilmColorBlend::rgb({2, 0, 0});
    for (const double channel : {bright.red, bright.green, bright.blue})
        EXPECT_NEAR(channel, 1, 1e-15);
    EXPECT_EQ(FilmColorBlend::rgb({-1, 0, 0}), (FilmRGB{0, 0, 0}));
}

TEST(FilmColorBlend, EasesThroughOKLabAndKeepsItsEndsExact) {
    const FilmRGB red = components(FilmSystemColor::red);
    const FilmRGB blue = components(FilmSystemColor::blue);
    const FilmRGB teal = components(FilmSystemColor::teal);
    // Progress at or beyond either end returns that end colour unchanged. Sending it through OKLab
    // would return it only approximately, and these comparisons are exact.
    EXPECT_EQ(FilmColorBlend::blend(red, blue, 0), red);
    EXPECT_EQ(FilmColorBlend::blend(red, blue, -3), red);
    EXPECT_EQ(FilmColorBlend::blend(red, blue, 1), blue);
    EXPECT_EQ(FilmColorBlend::blend(red, blue, 7), blue);
    EXPECT_EQ(FilmColorBlend::blend(teal, teal, 0.5), teal);

    // 10t³ - 15t⁴ + 6t⁵ at 0.25 is 0.15625 - 0.05859375 + 0.005859375 = 0.103515625, which a
    // double holds exactly.
    EXPECT_EQ(FilmPointerChoreography::smootherstep(0.25), 0.103515625);
    EXPECT_EQ(FilmPointerChoreography::smootherstep(0.5), 0.5);
    EXPECT_EQ(FilmPointerChoreography::smootherstep(-1), 0);
    EXPECT_EQ(FilmPointerChoreography::smootherstep(2), 1);

    // Averaging the RGB channels directly would give a red of 0.5, well away from the 0.6728 of
    // the OKLab mix.
    const FilmRGB half = FilmColorBlend::blend(red, blue, 0.5);
    EXPECT_NEAR(half.red, 0.6728, 0.00005);
    EXPECT_NEAR(half.green, 0.4743, 0.00005);
    EXPECT_NEAR(half.blue, 0.6589, 0.00005);

    // At progress 0.25 the Lab mix lies 0.103515625 of the way.
    const FilmRGB quarter = FilmColorBlend::blend(red, blue, 0.25);
    const auto from = FilmColorBlend::oklab(red);
    const auto to = FilmColorBlend::oklab(blue);
    // Converts the blended colour back to Lab, so the tolerance below has to cover one trip
    // through RGB.
    const auto mixed = FilmColorBlend::oklab(quarter);
    EXPECT_NEAR(mixed.l, from.l + 0.103515625 * (to.l - from.l), 1e-6);
    EXPECT_NEAR(mixed.b, from.b + 0.103515625 * (to.b - from.b), 1e-6);
}

} // namespace
} // namespace lyrewave::test
