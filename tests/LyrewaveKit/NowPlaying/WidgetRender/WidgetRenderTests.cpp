/*
 * Checks what a widget shows of a player state, and how its display settings are stored and
 * resolved. The model tests build a state around one fixed time stamp, wrap it in a render model
 * and read the derived values: texts, loved flag, progress, timer interval and artwork. The
 * settings tests send a configuration through the JSON coder, then change one key at a time to see
 * what decoding refuses.
 */
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetDisplayConfig.h"
#include "LyrewaveKit/NowPlaying/WidgetRender/WidgetRenderModel.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

const Date sent = Date::since1970(1'800'000'000);

// The state is paused and stamped with the fixed time, so the timer interval can be worked out
// exactly. Tests change the returned copy for anything else they need.
[[nodiscard]] LyrewavePlayerState withTrack(std::optional<double> duration, double position) {
    return {.track = XPCTrack{.title = "Song", .artist = "Band", .album = "Record", .duration = duration},
            .playerState = XPCPlayerState::paused,
            .playerPosition = position,
            .timestamp = sent};
}

[[nodiscard]] WidgetRenderModel model(LyrewavePlayerState state, std::optional<Bytes> artwork = {}) {
    return {std::move(state), std::move(artwork), WidgetTheme::default_()};
}

TEST(WidgetRenderModel, ReadsNothingOfAStateWithoutTrack) {
    LyrewavePlayerState state = LyrewavePlayerState::empty();
    const WidgetRenderModel empty = WidgetRenderModel::placeholder(WidgetTheme::default_());
    EXPECT_FALSE(empty.hasTrack());
    EXPECT_EQ(empty.title(), std::nullopt);
    EXPECT_EQ(empty.artist(), std::nullopt);
    EXPECT_EQ(empty.album(), std::nullopt);
    EXPECT_EQ(empty.duration(), std::nullopt);
    EXPECT_EQ(empty.progressFraction(), std::nullopt);
    EXPECT_EQ(empty.timerInterval(), std::nullopt);
    EXPECT_FALSE(empty.isAdvertisement());
    EXPECT_FALSE(empty.isLiveStream());
    EXPECT_FALSE(empty.isLoved());
    EXPECT_EQ(empty.repeatMode(), XPCRepeatMode::off);
    EXPECT_EQ(empty.state(), state);
    // Set on the state itself, as there is no track whose flag could be read.
    state.isLoved = true;
    EXPECT_TRUE(model(state).isLoved()) << "the player's flag without a track";
}

TEST(WidgetRenderModel, PrefersThePlayersLovedFlagAndHidesTheArtistOfAnAdvertisement) {
    // Player flag, track flag, expected result. A player flag that is set wins even when it is
    // false; only an unset one lets the track's flag through, and with neither the answer is
    // false.
    const std::tuple<std::optional<bool>, std::optional<bool>, bool> loves[] = {
        {{}, {}, false}, {{}, true, true}, {false, true, false}, {true, false, true}};
    for (const auto& [player, track, loved] : loves) {
        LyrewavePlayerState state = withTrack(100, 0);
        state.isLoved = player;
        state.track->isLoved = track;
        EXPECT_EQ(model(state).isLoved(), loved);
    }
    LyrewavePlayerState advertisement = withTrack(30, 0);
    advertisement.track->isAdvertisement = true;
    // Only the artist is withheld; title and album stay readable.
    EXPECT_EQ(model(advertisement).artist(), std::nullopt);
    EXPECT_EQ(model(advertisement).title(), "Song");
    EXPECT_EQ(model(advertisement).album(), "Record");
    EXPECT_TRUE(model(advertisement).isAdvertisement());
}

TEST(WidgetRenderModel, HoldsProgressToTheTracksLength) {
    // A position outside the track is held to its ends: 300 of 200 gives 1.0 and -5 gives 0.0, as
    // does NAN. 75 of 200 gives 0.375. A duration that is missing, zero, negative or not a number
    // gives no fraction at all.
    const std::tuple<std::optional<double>, double, std::optional<double>> cases[] = {
        {200, 300, 1.0}, {200, -5, 0.0}, {200, 75, 0.375}, {200, NAN, 0.0},
        {0, 10, {}},     {-4, 10, {}},   {NAN, 10, {}},    {{}, 10, {}}};
    for (const auto& [duration, position, fraction] : cases) {
        const WidgetRenderModel shown = model(withTrack(duration, position));
        EXPECT_EQ(shown.progressFraction(), fraction) << duration.value_or(-1) << " " << position;
        // Duration, fraction and interval are present or absent together, so a view that finds one
        // can count on the others.
        EXPECT_EQ(shown.duration().has_value(), fraction.has_value());
        EXPECT_EQ(shown.timerInterval().has_value(), fraction.has_value());
    }
    // Paused or not, the interval lays the track out around the time stamp.
    const WidgetRenderModel paused = model(withTrack(200, 75));
    // The start lies 75 seconds before the stamp and the end 200 - 75 = 125 after it, which spans
    // the full 200.
    EXPECT_EQ(paused.timerInterval(), (DateInterval{sent - 75, sent + 125}));
    EXPECT_EQ(paused.position(), 75);
}

TEST(WidgetRenderModel, MakesAPictureOnlyOfBytesThatHoldOne) {
    // Unequal sides would reveal a swapped width and height. The PNG is made in memory through the
    // buffer, which must be open for writing before the image is saved.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const WidgetRenderModel withArtwork = model(withTrack(1, 0), Bytes(png.begin(), png.end()));
    ASSERT_TRUE(withArtwork.artworkImage());
    EXPECT_EQ(withArtwork.artworkImage()->size(), QSize(4, 3));
    const WidgetRenderModel broken = model(withTrack(1, 0), toBytes("not a picture"));
    // The bytes are kept even though they do not decode, so having artwork data does not promise
    // an image.
    EXPECT_TRUE(broken.artworkData());
    EXPECT_EQ(broken.artworkImage(), std::nullopt);
    EXPECT_EQ(model(withTrack(1, 0)).artworkImage(), std::nullopt);
}

TEST(WidgetDisplayConfig, CodesAllSixKeysAndDecodesOnlyAllOfThem) {
    const Json json = Json::parse(XPCCodableHelpers::encoder().encode(WidgetDisplayConfig::default_));
    // Comparing the whole object also catches a key too many, not just a wrong or missing one.
    EXPECT_EQ(json, Json(Json::Object{{"showArtist", true},
                                      {"showAlbum", false},
                                      {"showProgress", true},
                                      {"timeDisplay", "elapsed"},
                                      {"controls", "full"},
                                      {"tapAction", "automatic"}}));
    EXPECT_EQ(XPCCodableHelpers::decode<WidgetDisplayConfig>(json.serialize()),
              WidgetDisplayConfig::default_);
    // Replaces or adds a single key in a copy of the complete encoding, so a refusal can only be
    // due to that key.
    const auto with = [&](std::string_view key, Json value) {
        Json::Object members = *json.getIf<Json::Object>();
        members[std::string(key)] = std::move(value);
        return XPCCodableHelpers::decode<WidgetDisplayConfig>(Json(members).serialize());
    };
    EXPECT_EQ(XPCCodableHelpers::decode<WidgetDisplayConfig>(toBytes(R"({"showArtist": true})")),
              std::nullopt);
    // Raw values are matched with their case, a text does not pass for a boolean, and null does
    // not stand in for a default.
    EXPECT_EQ(with("controls", "Transport"), std::nullopt);
    EXPECT_EQ(with("showAlbum", "true"), std::nullopt);
    EXPECT_EQ(with("tapAction", nullptr), std::nullopt);
    // Unknown keys are ignored, so a configuration with additional members still decodes.
    ASSERT_TRUE(with("extra", 1));
    EXPECT_EQ(with("timeDisplay", "both")->timeDisplay, WidgetTimeDisplay::both);
}

TEST(WidgetDisplayConfig, NamesAndResolvesItsChoices) {
    EXPECT_EQ(title(WidgetControlsLevel::transport), "Transport only");
    EXPECT_EQ(title(WidgetTapAction::playPause), "Play / Pause");
    EXPECT_EQ(title(WidgetTapAction::openApp), "Open Lyrewave");
    EXPECT_EQ(title(WidgetTapAction::none), "Do nothing");
    EXPECT_EQ(title(WidgetTimeDisplay::remaining), "Remaining");
    EXPECT_EQ(fromRawValue<WidgetTimeDisplay>("Both"), std::nullopt);
    // Only automatic depends on the second argument: false gives openPlayer and true gives
    // playPause. The explicit choices tried here come back unchanged.
    EXPECT_EQ(resolved(WidgetTapAction::none, true), WidgetTapAction::none);
    EXPECT_EQ(resolved(WidgetTapAction::automatic, false), WidgetTapAction::openPlayer);
    EXPECT_EQ(resolved(WidgetTapAction::automatic, true), WidgetTapAction::playPause);
    EXPECT_EQ(resolved(WidgetTapAction::openApp, true), WidgetTapAction::openApp);
}

} // namespace
} // namespace lyrewave::test
