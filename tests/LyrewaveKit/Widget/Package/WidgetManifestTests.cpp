/*
 * Manifest JSON is decoded here and compared with the expected values, from the required keys
 * alone up to settings schemas and loading from disk. Most cases append some extra JSON to one
 * shared set of required keys and pass it through decoded(), which gives nullopt for a refusal.
 * Decoding settles kinds and spellings but lets odd ranges, paths and versions through. The
 * remaining tests cover size limits and the conversions between setting values.
 */
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Holds the members without the surrounding braces, so that callers can add further keys before
// closing the object.
const std::string required = R"("manifestVersion":1,"id":"clock","name":"Clock","version":"1.0.0",)"
                             R"("entry":"index.html","defaultSize":{"width":320,"height":200})";

// The extra text must be empty or begin with a comma. Just JsonError becomes nullopt; another
// exception type would escape and fail the test.
std::optional<WidgetManifest> decoded(const std::string& extra) {
    try {
        return WidgetManifest::decode(bytes("{" + required + extra + "}"));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

TEST(WidgetManifest, DecodesTheRequiredKeysAloneWithEveryPropertyFalse) {
    const auto manifest = decoded("");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->defaultSize, (WidgetSize{320, 200}));
    // An optional converts to whether it holds a value, so this shows that the keys are absent,
    // not that their values are false.
    EXPECT_FALSE(manifest->author || manifest->permissions || manifest->settings || manifest->hitTesting);
    EXPECT_FALSE(manifest->isCard() || manifest->isArtworkCard() || manifest->tracksPointer() ||
                 manifest->isAlwaysVisible() || manifest->showsWithoutPlayback() ||
                 manifest->canShowMotionArtwork());
    // An unknown key leaves no trace: the result equals the manifest decoded without it.
    EXPECT_EQ(decoded(R"(,"extra":{"deep":[1,2]})"), manifest);
    EXPECT_EQ(WidgetManifest::decode(manifest->encode()), *manifest);
}

TEST(WidgetManifest, RefusesWrongKindsAndSpellingsButNotRanges) {
    // Rows that repeat a required key rely on the last occurrence winning: defaultSize without a
    // height is refused although the shared keys already hold a complete one. Values of the right
    // kind pass even when unusable, such as a width of -5 or the version "banana". A null is
    // accepted for the optional author but not for the required name.
    const std::pair<std::string, bool> cases[] = {
        {R"(,"defaultSize":{"width":320})", false},
        {R"(,"defaultSize":{"width":320.5,"height":200})", false},
        {R"(,"defaultSize":{"width":-5,"height":0})", true},
        {R"(,"manifestVersion":0)", true},
        {R"(,"manifestVersion":1.5)", false},
        {R"(,"entry":"../../etc/passwd")", true},
        {R"(,"version":"banana")", true},
        {R"(,"permissions":["Artwork"])", false},
        {R"(,"permissions":["artwork","teleport"])", false},
        {R"(,"hitTesting":"regions")", true},
        {R"(,"hitTesting":"Regions")", false},
        {R"(,"alwaysVisible":1)", false},
        {R"(,"card":"true")", false},
        {R"(,"homepage":"https://example.com/clock?x=1#top")", true},
        {R"(,"homepage":"not a url")", false},
        {R"(,"homepage":"https://example.com/%zz")", false},
        {R"(,"homepage":42)", false},
        {R"(,"settings":{})", false},
        {R"(,"settings":{"schema":[{"id":"a","type":"Slider","label":"A"}]})", false},
        {R"(,"name":null)", false},
        {R"(,"author":null)", true},
    };
    for (const auto& [extra, decodes] : cases)
        EXPECT_EQ(decoded(extra).has_value(), decodes) << extra;
    EXPECT_THROW((void)WidgetManifest::decode(bytes("[]")), JsonError);
}

TEST(WidgetManifest, KeepsPermissionsAsWrittenAndDerivesFromThem) {
    // An empty list stays distinct from null, which decodes as no permissions key at all.
    // Duplicates are kept as well, so nothing here may assume a set.
    EXPECT_EQ(decoded(R"(,"permissions":[])")->permissions, std::vector<WidgetPermission>());
    EXPECT_EQ(decoded(R"(,"permissions":null)")->permissions, std::nullopt);
    EXPECT_EQ(decoded(R"(,"permissions":["artwork","artwork"])")->permissions,
              (std::vector{WidgetPermission::artwork, WidgetPermission::artwork}));
    // Being a card does not suffice for an artwork card; this manifest has no artwork permission.
    const auto card = decoded(R"(,"card":true)");
    EXPECT_TRUE(card->isCard());
    EXPECT_FALSE(card->isArtworkCard());
    const auto motion = decoded(R"(,"supportsMotionArtwork":true,"permissions":["artwork"])");
    EXPECT_TRUE(motion->canShowMotionArtwork());
    EXPECT_TRUE(motion->showsMotionArtwork(false));
    EXPECT_FALSE(motion->showsMotionArtwork(true));
    EXPECT_TRUE(decoded(R"(,"alwaysVisible":false,"supportsNoPlayback":true)")->showsWithoutPlayback());
    EXPECT_EQ(WidgetPermissions::summary(WidgetPermission::listeningHistory),
              "Read what you've listened to in Lyrewave \u2014 plays, artists, albums and when you listened");
    EXPECT_EQ(WidgetPermissions::title(WidgetPermission::love), "Love & Dislike");
}

TEST(WidgetSize, KeepsSidesWithinOneTo16384) {
    EXPECT_FALSE((WidgetSize{0, 10}.isWithinLimits()));
    EXPECT_FALSE((WidgetSize{16385, 10}.isWithinLimits()));
    EXPECT_TRUE((WidgetSize{1, 16384}.isWithinLimits()));
    // Each side is clamped separately: 0 and -5 rise to 1, 20000 drops to 16384, and 300 stays as
    // it is.
    EXPECT_EQ((WidgetSize{0, 20000}.clampedPointSize()), (std::pair{1.0, 16384.0}));
    EXPECT_EQ((WidgetSize{-5, 300}.clampedPointSize()), (std::pair{1.0, 300.0}));
}

TEST(WidgetSettingsSchema, ReadsValuesByKindInOrder) {
    // The schema is copied out because the decoded manifest is a temporary that ends with this
    // statement.
    const auto schema =
        decoded(R"(,"settings":{"schema":[)"
                R"({"id":"a","type":"checkbox","label":"A","default":true},)"
                R"({"id":"b","type":"slider","label":"B","default":3,"min":0,"max":100,"step":5},)"
                R"({"id":"c","type":"slider","label":"C","default":2.5},)"
                R"({"id":"d","type":"text","label":"D","default":"on","unknown":1},)"
                R"({"id":"e","type":"radio","label":"E","default":null}]})")
            ->settings->schema;
    // Stops the test on a wrong size, since the indexing below would otherwise run past the end.
    ASSERT_EQ(schema.size(), 5u);
    EXPECT_EQ(schema[0].defaultValue, WidgetSettingValue{true});
    // A default written as 3 stays an integer, while min, max and step are read as doubles, so a
    // step of 5 becomes 5.0.
    EXPECT_EQ(schema[1].defaultValue, WidgetSettingValue{std::int64_t{3}});
    EXPECT_EQ(schema[1].min, 0.0);
    EXPECT_EQ(schema[1].step, 5.0);
    EXPECT_EQ(schema[2].defaultValue, WidgetSettingValue{2.5});
    EXPECT_EQ(schema[3].defaultValue, WidgetSettingValue{std::string("on")});
    EXPECT_EQ(schema[4].defaultValue, std::nullopt);
    // The kind is part of equality, so integer 1 and double 1.0 differ.
    EXPECT_NE(WidgetSettingValue{std::int64_t{1}}, WidgetSettingValue{1.0});

    // Calls decode directly because decoded() would swallow the message, which has to name the
    // path down to the index of the faulty setting.
    for (const std::string_view bad : {R"([1])", R"({})"}) {
        try {
            (void)WidgetManifest::decode(bytes(
                "{" + required + R"(,"settings":{"schema":[{"id":"a","type":"text","label":"A","default":)" +
                std::string(bad) + "}]}}"));
            ADD_FAILURE() << bad;
        } catch (const JsonError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "$.settings.schema[0].default: Expected Bool, Int, Double, or String");
        }
    }
    EXPECT_FALSE(decoded(
        R"(,"settings":{"schema":[{"id":"a","type":"radio","label":"A","options":[{"value":"x"}]}]})"));
}

TEST(WidgetSettingValue, ConvertsOnlyIntegersToNumbers) {
    // Conversion runs one way: integer 3 reads as 3.0, but 3.0 does not read as an integer, nor 1
    // as a bool. Text stays text, so "7" is not parsed as a number.
    const WidgetSettingValue three{std::int64_t{3}};
    EXPECT_EQ(three.doubleValue(), 3.0);
    EXPECT_EQ(WidgetSettingValue{3.0}.intValue(), std::nullopt);
    EXPECT_EQ(WidgetSettingValue{std::int64_t{1}}.boolValue(), std::nullopt);
    EXPECT_EQ(WidgetSettingValue{std::string("7")}.stringValue(), "7");
    EXPECT_EQ(WidgetSettingValue::fromJsonValue(three.jsonValue()), three);
    EXPECT_EQ(WidgetSettingValue::fromJsonValue(Json("7")), WidgetSettingValue{std::string("7")});
}

TEST(WidgetManifest, LoadsFromABundleOrGivesNone) {
    // The same bundle passes through three states: absent, complete, and lacking the closing
    // brace. Both failures give nullopt instead of an exception.
    const Path bundle = scratchFolder() / "Clock.lyrpak";
    EXPECT_EQ(WidgetManifest::load(bundle), std::nullopt);
    writeFile(bundle / "manifest.json", "{" + required + "}");
    EXPECT_EQ(WidgetManifest::load(bundle)->id, "clock");
    writeFile(bundle / "manifest.json", "{" + required);
    EXPECT_EQ(WidgetManifest::load(bundle), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
