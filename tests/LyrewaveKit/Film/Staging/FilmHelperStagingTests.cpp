/*
 * Checks the steps that turn a shot of the film into what its widgets show: where their windows
 * go, which album is playing, which settings they get, and which actions fall due when.
 * Placements, schemas and actions are built in memory; only the cover test touches the disk.
 * Settings pass from text through the type and options of their definition into a map of values,
 * and a text that does not fit leaves the map as it was. The action runner has state, so the order
 * of the calls to it in its test matters.
 */
#include "LyrewaveKit/Film/Staging/FilmActionRunner.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmHelperStaging.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetSettings.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave {
namespace {

using Values = FilmWidgetSettings::Values;
using Type = WidgetSettingType;

FilmShot widgetsShot(std::vector<FilmWidgetPlacement> placements) {
    FilmShot::Draft draft{.id = "05-players", .duration = 2};
    draft.surface = FilmSurfaceCase::Widgets{std::move(placements)};
    return FilmShot(std::move(draft));
}

// Builds a setting whose option labels equal their values.
WidgetSettingDefinition definition(std::string id, Type type, std::optional<WidgetSettingValue> fallback = {},
                                   std::vector<std::string> options = {}) {
    WidgetSettingDefinition result{
        .settingId = std::move(id), .type = type, .defaultValue = std::move(fallback)};
    // Without options the field stays unset, which is not the same as an empty list. A test that
    // needs an empty list has to create it itself.
    if (!options.empty()) {
        result.options.emplace();
        for (std::string& option : options)
            result.options->push_back({.value = option, .label = option});
    }
    return result;
}

TEST(FilmHelperStaging, PutsEachWidgetWindowOnTheScreenWithYUp) {
    // Stage frames count y downwards from the top, window frames upwards from the bottom of the
    // screen. For the headline x is 320 + 308 = 628; its lower edge lies at 180 + 245 + 230 = 655
    // from the top, so y is 1080 - 655 = 425.
    const FilmScreenMapping mapping({0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1080);
    ASSERT_EQ(mapping.stageFrame(), (FilmRect{320, 180, 1280, 720}));
    const FilmWidgetPlacement headline{.bundle = "Headline", .frame = {308, 245, 392, 230}};
    const FilmWidgetPlacement stack{
        .bundle = "Stack", .frame = {748.5, 205.25, 224, 310}, .settings = {{"size", "2"}}};

    const auto windows = FilmHelperStaging::windows(widgetsShot({headline, stack}), mapping);
    EXPECT_EQ(windows, (std::vector<FilmWidgetWindow>{{headline, {628, 425, 392, 230}},
                                                      {stack, {1068.5, 384.75, 224, 310}}}));
    // Unequal values may share a hash in general. This pair is fixed, and shows that the hash
    // depends on the content.
    EXPECT_NE(std::hash<FilmWidgetWindow>{}(windows[0]), std::hash<FilmWidgetWindow>{}(windows[1]));

    // A shot with another kind of surface has no widget windows, and that is no error.
    FilmShot::Draft hud{.id = "07-hud", .duration = 2};
    hud.surface = FilmSurfaceCase::Hud{{490, 210, 300, 300}};
    EXPECT_TRUE(FilmHelperStaging::windows(FilmShot(hud), mapping).empty());
}

TEST(FilmHelperStaging, NowPlayingNeedsTheAlbumsWordsAndItsCover) {
    const Path data = test::scratchFolder() / "film data";
    // Only album 05 gets a cover. The content is no real JPEG, so nowPlaying must not depend on
    // decoding it.
    test::writeFile(data / "covers/05.jpg", "jpeg");
    const FilmAlbumCatalog catalog{{{"05", {.artist = "Artist", .album = "Album", .title = "Title"}},
                                    {"06", {.artist = "Other", .album = "Else", .title = "Song"}}}};

    // The shot's own title wins over the catalogue's; artist and album are filled in from there.
    const auto playing = FilmHelperStaging::nowPlaying({.key = "05", .title = "Own title"}, catalog, data);
    EXPECT_EQ(playing, (FilmNowPlaying{{"Own title", "Artist", "Album"}, data / "covers/05.jpg"}));

    const auto failure = [&](const FilmAlbum& album) -> std::optional<FilmDataError> {
        try {
            (void)FilmHelperStaging::nowPlaying(album, catalog, data);
        } catch (const FilmDataError& error) {
            return error;
        }
        return std::nullopt;
    };
    // Album 06 has its words, so only the cover can fail. Album 07 lacks both, and the missing
    // words are what gets reported.
    EXPECT_EQ(failure({.key = "06"}),
              FilmDataError(FilmDataError::Kind::missingCover, (data / "covers/06.jpg").string()));
    EXPECT_EQ(failure({.key = "07"}), FilmDataError(FilmDataError::Kind::missingAlbumWords, "07"));
}

TEST(FilmWidgetSettings, ReadsTextsForEachTypeOfSetting) {
    // A checkbox takes only the exact words "true" and "false". A slider gives an integer where
    // the text is one that fits 64 bits and otherwise a finite double, so 2^63 comes back as a
    // double. Select, text and color keep the text as it is, spaces included. The string with a
    // zero byte is given its length, 3, as it would otherwise end at that byte, and is split in
    // two so that the 2 is not read as part of the octal escape.
    const std::tuple<std::string, Type, std::optional<WidgetSettingValue>> cases[] = {
        {"true", Type::checkbox, WidgetSettingValue{true}},
        {"false", Type::checkbox, WidgetSettingValue{false}},
        {"True", Type::checkbox, std::nullopt},
        {"1", Type::checkbox, std::nullopt},
        {"12", Type::slider, WidgetSettingValue{std::int64_t{12}}},
        {"+12", Type::slider, WidgetSettingValue{std::int64_t{12}}},
        {"-9223372036854775808", Type::slider, WidgetSettingValue{INT64_MIN}},
        // Past 64 bits a whole number is read as a number.
        {"9223372036854775808", Type::slider, WidgetSettingValue{9223372036854775808.0}},
        {"0.5", Type::slider, WidgetSettingValue{0.5}},
        {"1e3", Type::slider, WidgetSettingValue{1000.0}},
        {"+.5", Type::slider, WidgetSettingValue{0.5}},
        {" 12", Type::slider, std::nullopt},
        {"12 ", Type::slider, std::nullopt},
        {"\t1.5", Type::slider, std::nullopt},
        {"", Type::slider, std::nullopt},
        {"+", Type::slider, std::nullopt},
        {"+-1", Type::slider, std::nullopt},
        {"inf", Type::slider, std::nullopt},
        {"nan", Type::slider, std::nullopt},
        {"1e999", Type::slider, std::nullopt},
        {std::string("1\0"
                     "2",
                     3),
         Type::slider, std::nullopt},
        {"0,5", Type::slider, std::nullopt},
        {" any text ", Type::select, WidgetSettingValue{std::string(" any text ")}},
        {"", Type::text, WidgetSettingValue{std::string()}},
        {"#ff0000", Type::color, WidgetSettingValue{std::string("#ff0000")}},
    };
    for (const auto& [text, type, expected] : cases)
        EXPECT_EQ(FilmWidgetSettings::value(text, type), expected) << '"' << text << '"';
}

TEST(FilmWidgetSettings, LayersDefaultsThemeOverridesAndThePlacementsOwnSettings) {
    // "days" is defined twice on purpose: the first definition counts, as the results hold
    // integers and not text. "compact" has no default, so it appears only if a valid value is set.
    const WidgetSettingsSchema schema{{
        definition("source", Type::select, WidgetSettingValue{std::string("lastfm")}, {"lastfm", "history"}),
        definition("theme", Type::radio, WidgetSettingValue{std::string("auto")}, {"light", "dark"}),
        definition("days", Type::slider, WidgetSettingValue{std::int64_t{7}}),
        definition("compact", Type::checkbox),
        definition("days", Type::text),
    }};
    // "yes" is no checkbox value and "unknown" has no definition, so both are dropped. "history"
    // comes neither from the schema's default nor from the placement but from the film's own
    // override, and the dark appearance sets the theme.
    const FilmWidgetPlacement activity{.bundle = "Activity",
                                       .appearance = FilmAppearance::dark,
                                       .settings = {{"days", "30"}, {"compact", "yes"}, {"unknown", "1"}}};
    EXPECT_EQ(FilmWidgetSettings::settings(activity, schema), (Values{{"source", {std::string("history")}},
                                                                      {"theme", {std::string("dark")}},
                                                                      {"days", {std::int64_t{30}}}}));

    // The placement's theme wins over its appearance; a value outside the options keeps the default.
    FilmWidgetPlacement charts{.bundle = "Charts", .appearance = FilmAppearance::dark, .settings = {}};
    charts.settings = {{"theme", "light"}, {"source", "elsewhere"}};
    EXPECT_EQ(FilmWidgetSettings::settings(charts, schema), (Values{{"source", {std::string("lastfm")}},
                                                                    {"theme", {std::string("light")}},
                                                                    {"days", {std::int64_t{7}}}}));

    // Where the options leave history out, the film's override has no effect.
    WidgetSettingsSchema narrow = schema;
    // "history" is no longer an option, so the default "lastfm" stays.
    narrow.schema[0] =
        definition("source", Type::select, WidgetSettingValue{std::string("lastfm")}, {"lastfm"});
    // Removes "theme". The dark appearance then has no setting to go into, and the result has no
    // theme at all.
    narrow.schema.erase(narrow.schema.begin() + 1);
    EXPECT_EQ(FilmWidgetSettings::settings(activity, narrow),
              (Values{{"source", {std::string("lastfm")}}, {"days", {std::int64_t{30}}}}));

    // Without definitions there is nothing to check a text against, so even the placement's own
    // settings are left out.
    EXPECT_TRUE(FilmWidgetSettings::settings(activity, std::nullopt).empty());
    EXPECT_TRUE(FilmWidgetSettings::settings(activity, WidgetSettingsSchema{}).empty());
}

TEST(FilmWidgetSettings, ApplyReportsWhetherItStored) {
    WidgetSettingDefinition mode = definition("mode", Type::select);
    // Turns the unset options into an empty list, the case that the "mode" check below is about.
    mode.options.emplace();
    const std::optional<WidgetSettingsSchema> schema =
        WidgetSettingsSchema{{definition("size", Type::slider), mode}};
    Values values{{"size", {std::int64_t{1}}}};
    // The integer 1 gives way to the double 2.5: the new text decides the form of the number, not
    // the old value.
    EXPECT_TRUE(FilmWidgetSettings::apply("size", "2.5", values, schema));
    EXPECT_FALSE(FilmWidgetSettings::apply("size", "big", values, schema));
    // An empty options list takes any value.
    EXPECT_TRUE(FilmWidgetSettings::apply("mode", "free", values, schema));
    EXPECT_FALSE(FilmWidgetSettings::apply("other", "1", values, schema));
    EXPECT_FALSE(FilmWidgetSettings::apply("size", "3", values, std::nullopt));
    // The three refused calls have left no trace: "size" is still 2.5 and "other" was not added.
    EXPECT_EQ(values, (Values{{"size", {2.5}}, {"mode", {std::string("free")}}}));
}

TEST(FilmActionRunner, HandsOutTheHelpersActionsOnceEachInTimeOrder) {
    namespace Action = FilmActionCase;
    const Action::SetWidgetSetting theme{"Charts", "theme", "dark"};
    const Action::SetWidgetSetting range{"Charts", "range", "7d"};
    // The runner keeps four of these six actions: pressing the next track and setting the dock
    // cover are not the helper's. The one timed NAN is kept, so it needs a defined place when
    // sorting, as NAN compares false with every number and would break a plain comparison by time.
    // The two at 1.1 must keep the order in which they are given.
    FilmActionRunner runner({{1.1, theme},
                             {0.4, Action::PressNextTrack{}},
                             {0.9, Action::LandScrobble{}},
                             {NAN, Action::LandScrobble{}},
                             {1.1, range},
                             {0.2, Action::SetDockCover{}}});
    ASSERT_EQ(runner.pending.size(), 4U);
    EXPECT_EQ(runner.pending[0].action, FilmAction(Action::LandScrobble{}));

    EXPECT_TRUE(runner.due(0.5).empty());
    // A NAN time must neither hand out an action nor use one up; the next call still gets the one
    // at 0.9.
    EXPECT_TRUE(runner.due(NAN).empty());
    EXPECT_EQ(runner.due(1.0), std::vector<FilmAction>{Action::LandScrobble{}});
    // Going back in time does not repeat what was handed out.
    EXPECT_TRUE(runner.due(0.95).empty());
    EXPECT_EQ(runner.due(5), (std::vector<FilmAction>{theme, range}));
    // An action without a time never falls due.
    EXPECT_TRUE(runner.due(INFINITY).empty());
    // The action timed NAN is still pending, so this runner does not finish, even after a call
    // with an infinite time.
    EXPECT_FALSE(runner.isFinished());

    // Neither action is the helper's, so nothing is pending and the runner is finished before the
    // first call.
    FilmActionRunner appOnly({{0.4, Action::PressNextTrack{}}, {1.0, Action::NextTrackLands{}}});
    EXPECT_TRUE(appOnly.isFinished());
}

} // namespace
} // namespace lyrewave
