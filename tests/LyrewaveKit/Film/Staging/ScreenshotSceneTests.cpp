/*
 * Checks the fixed tables and colour arithmetic behind the screenshots, without a browser. The
 * locale tests follow a store or system locale to a language, and from there to a POSIX locale and
 * a reading direction. The colour tests convert between RGB and HSB, and the scene test builds on
 * both colour and contrast to check headline inks and cover palettes.
 */
#include "LyrewaveKit/Film/Staging/ScreenshotLocales.h"
#include "LyrewaveKit/Film/Staging/ScreenshotScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave {
namespace {

void expectNear(const ScreenshotColor& actual, const ScreenshotColor& expected, const std::string& what) {
    EXPECT_NEAR(actual.red, expected.red, 1e-12) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-12) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12) << what;
}

TEST(ScreenshotLocales, MapStoreLocalesToLanguagesAndPosixLocales) {
    const auto stores = ScreenshotLocales::storeLocales();
    // There are more stores than languages because some share one: en-GB and en-US both use en,
    // and pt-BR and pt-PT both use pt-BR.
    ASSERT_EQ(stores.size(), 16U);
    EXPECT_TRUE(std::ranges::is_sorted(stores));
    EXPECT_EQ(ScreenshotLocales::languages().size(), 14U);
    EXPECT_TRUE(std::ranges::is_sorted(ScreenshotLocales::languages()));
    EXPECT_EQ(ScreenshotLocales::language("pt-PT"), "pt-BR");
    EXPECT_EQ(ScreenshotLocales::language("en-GB"), "en");
    // Store locales are matched exactly, case included, unlike the system locales in the next
    // test.
    EXPECT_EQ(ScreenshotLocales::language("en-gb"), std::nullopt);
    EXPECT_EQ(ScreenshotLocales::storeLocales("en"), (std::vector<std::string_view>{"en-GB", "en-US"}));
    EXPECT_EQ(ScreenshotLocales::storeLocales("pt-BR"), (std::vector<std::string_view>{"pt-BR", "pt-PT"}));
    EXPECT_TRUE(ScreenshotLocales::storeLocales("sv").empty());
    EXPECT_EQ(ScreenshotLocales::posixLocale("zh-Hans"), "zh_CN");
    EXPECT_EQ(ScreenshotLocales::posixLocale("pt-PT"), std::nullopt);
    for (const auto language : ScreenshotLocales::languages())
        EXPECT_TRUE(ScreenshotLocales::posixLocale(language)) << language;
}

TEST(ScreenshotLocales, ASystemLocaleSelectsTheOnlyLanguageOfItsCode) {
    // Only the language code counts, in either case and with either separator. So pt_PT gives
    // pt-BR and zh_TW gives zh-Hans although the regions differ, while sv has no language to
    // select.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"pt_PT", "pt-BR"}, {"en_AU", "en"},        {"zh_TW", "zh-Hans"}, {"ar_SA", "ar"}, {"sv_SE", {}},
        {"PT_br", "pt-BR"}, {"zh-hans", "zh-Hans"}, {"de", "de"},         {"", {}}};
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(ScreenshotLocales::languageForLocale(locale), language) << locale;

    EXPECT_EQ(ScreenshotDirections::direction("ar"), ScreenshotDirection::rightToLeft);
    // direction() expects a language as listed, so a tag with a region falls back to leftToRight.
    // directionOfLocale() is the one that accepts ar_SA.
    EXPECT_EQ(ScreenshotDirections::direction("ar-SA"), ScreenshotDirection::leftToRight);
    EXPECT_EQ(ScreenshotDirections::directionOfLocale("ar_SA"), ScreenshotDirection::rightToLeft);
    EXPECT_EQ(ScreenshotDirections::directionOfLocale("he_IL"), ScreenshotDirection::leftToRight);
    EXPECT_EQ(rawValue(ScreenshotDirection::rightToLeft), "rightToLeft");
}

TEST(ScreenshotColor, ConvertsToAndFromHueSaturationBrightness) {
    // Hue is a fraction of a full turn, so magenta sits at 5/6. Greys have no hue and get 0 for
    // it, and black gets saturation 0 as well, where dividing by its brightness would give no
    // number.
    const std::pair<ScreenshotColor, ScreenshotColor::HSB> cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0 / 3, 1, 1}},
        {{0, 0, 1}, {2.0 / 3, 1, 1}},
        {{1, 0, 1}, {5.0 / 6, 1, 1}},
        {{0.5, 0.5, 0.5}, {0, 0, 0.5}},
        {{0, 0, 0}, {0, 0, 0}},
        // Red and green tie: red settles the hue.
        {{1, 1, 0}, {1.0 / 6, 1, 1}}};
    for (const auto& [rgb, hsb] : cases) {
        const auto found = rgb.hsb();
        EXPECT_NEAR(found.hue, hsb.hue, 1e-15);
        EXPECT_EQ(found.saturation, hsb.saturation);
        EXPECT_EQ(found.brightness, hsb.brightness);
        expectNear(ScreenshotColor::fromHSB(hsb.hue, hsb.saturation, hsb.brightness), rgb, "round trip");
    }
    EXPECT_EQ(ScreenshotColor::fromHex(0xD51007), (ScreenshotColor{213.0 / 255, 16.0 / 255, 7.0 / 255}));
    // Hue wraps around in both directions: -0.1 is 0.9, 1.0 is 0 and 7.25 is 0.25. Wrapping can
    // cost a last digit, hence the tolerance.
    expectNear(ScreenshotColor::fromHSB(-0.1, 0.8, 0.9), ScreenshotColor::fromHSB(0.9, 0.8, 0.9), "-0.1");
    expectNear(ScreenshotColor::fromHSB(1.0, 0.8, 0.9), ScreenshotColor::fromHSB(0, 0.8, 0.9), "1.0");
    expectNear(ScreenshotColor::fromHSB(7.25, 0.8, 0.9), ScreenshotColor::fromHSB(0.25, 0.8, 0.9), "7.25");
}

TEST(ScreenshotColor, ATinyNegativeHueIsRedNotTheSectorAfterTheLast) {
    // -1e-17 + 1 is exactly 1 in doubles: six sixths, the first sector once more.
    ASSERT_EQ(-1e-17 + 1.0, 1.0);
    EXPECT_EQ(ScreenshotColor::fromHSB(-1e-17, 1, 1), (ScreenshotColor{1, 0, 0}));
    EXPECT_EQ((ScreenshotColor{1, 0, 0}).adjusted(-1e-15, 1, 1), (ScreenshotColor{1, 0, 0}));
    // NaN counts as hue 0. It must be settled before a sector index is taken, since converting NaN
    // to an integer is undefined in C++.
    EXPECT_EQ(ScreenshotColor::fromHSB(NAN, 1, 1), (ScreenshotColor{1, 0, 0}));
}

TEST(ScreenshotScene, SixScenesWithTheirInksAndCoverPalettes) {
    ASSERT_EQ(ScreenshotScene::all().size(), 6U);
    // In the order of ScreenshotScene::all(); a scene that is added or moved needs its ink at the
    // same index.
    const ScreenshotScene::HeadlineInk inks[] = {
        ScreenshotScene::HeadlineInk::white, ScreenshotScene::HeadlineInk::black,
        ScreenshotScene::HeadlineInk::white, ScreenshotScene::HeadlineInk::white,
        ScreenshotScene::HeadlineInk::white, ScreenshotScene::HeadlineInk::white};
    for (std::size_t i = 0; i < 6; ++i) {
        const ScreenshotScene& scene = ScreenshotScene::all()[i];
        EXPECT_EQ(scene.headlineInk(), inks[i]) << scene.id;
        EXPECT_EQ(scene.headlineContrast(), ScreenshotScene::contrast(scene.headlineInk(), scene.luminance()))
            << scene.id;
    }
    EXPECT_EQ(ScreenshotScene::scene("04-hud")->surface, ScreenshotSurface::hud);
    EXPECT_EQ(ScreenshotScene::scene("07-none"), std::nullopt);

    const ScreenshotScene grey{"grey", ScreenshotSurface::stats, {0.4, 0.4, 0.4}};
    const auto palette = grey.coverPalette();
    // Grey has no saturation, so no step of the palette may bring in a tint; the three channels
    // stay exactly equal.
    for (const ScreenshotColor& colour : {palette.base, palette.top, palette.discA, palette.discB}) {
        EXPECT_EQ(colour.red, colour.green);
        EXPECT_EQ(colour.green, colour.blue);
    }
    // Brightness is held at 1.
    EXPECT_EQ(palette.discA, (ScreenshotColor{1, 1, 1}));
    expectNear(palette.base, {0.12, 0.12, 0.12}, "base");

    const ScreenshotScene white{"w", ScreenshotSurface::stats, {1, 1, 1}};
    const ScreenshotScene black{"b", ScreenshotSurface::stats, {0, 0, 0}};
    EXPECT_EQ(white.luminance(), 1);
    EXPECT_EQ(black.luminance(), 0);
    // The ratio is (1 + 0.05) / (0 + 0.05) = 21, the highest there is. Neither 1.05 nor 0.05 is
    // exact in binary, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(ScreenshotScene::contrast(ScreenshotScene::HeadlineInk::white, 0), 21);
}

} // namespace
} // namespace lyrewave
