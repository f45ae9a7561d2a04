/*
 * Feeds player states into a PlayerModel and checks both what it shows and what it reports.
 * apply() compares a state with what the model holds, updates the observable values and returns a
 * change with a summary, or nothing when there is nothing to tell. Time comes from the fixture's
 * clock, which tests move by hand to cross the limits for love, volume and position. Order matters
 * within a test, because many expectations rest on the states applied before.
 */
#include "AddOnKit/Player/PlayerModel.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace lyrewave::test {
namespace {

using testing::Optional;

// Encodes a square of one colour in memory. The number of bytes is up to the encoder, so a test
// that needs it takes it from the result.
[[nodiscard]] Bytes png(int side, QColor color = Qt::red) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

// The duration of 200 s is also the upper bound in the test of absurd positions.
[[nodiscard]] XPCTrack track(std::string title = "Song", std::string artist = "Band") {
    return {.title = std::move(title), .artist = std::move(artist), .album = "Album", .duration = 200.0};
}

struct PlayerModelTest : testing::Test {
    Date now = Date::since1970(1'000'000);
    // The clock reads the fixture's member through this, so moving now moves the model's time at
    // once.
    PlayerModel model{[this] { return now; }};

    // The parameter hides the function of the same name, hence test::track() in the default. The
    // timestamp is taken at the call, so a state that should carry the new time must be made after
    // the clock has moved.
    [[nodiscard]] LyrewavePlayerState playing(XPCTrack track = test::track()) const {
        return {.track = std::move(track),
                .playerState = XPCPlayerState::playing,
                .playerType = XPCPlayerType::appleMusic,
                .volume = 35,
                .playerPosition = 10,
                .timestamp = now};
    }

    // Gives an empty string when apply() returns nothing, so that a wrong expectation fails as a
    // comparison and no empty optional is read.
    [[nodiscard]] std::string summary(const LyrewavePlayerState& state) {
        const auto change = model.apply(state);
        return change ? change->summary : "";
    }
};

TEST_F(PlayerModelTest, TellsOfAFirstTrackInOneLineAndOfNothingTheSecondTime) {
    LyrewavePlayerState state = playing();
    const Bytes artwork = png(40);
    state.track->artworkData = artwork;
    const auto change = model.apply(state);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->summary, "track changed, playing, card visible, artwork " +
                                   std::to_string(artwork.size()) + " B, heart shown, volume 35");
    EXPECT_THAT(change->newTrack, Optional(PlayerModel::TrackText{"Song", "Band"}));
    // The literal is split because a hex escape takes as many hex digits as follow: the B and a of
    // Band, or the A of Album, would be read as part of \x1F.
    EXPECT_EQ(model.trackID().get(), "Song\x1F"
                                     "Band\x1F"
                                     "Album");
    ASSERT_TRUE(model.artwork().get());
    EXPECT_EQ(model.artwork().get()->image().width(), 40);
    // The same state again reports nothing, and the artwork ID stays at 1 as the bytes have not
    // changed.
    EXPECT_EQ(model.apply(state), std::nullopt);
    EXPECT_EQ(model.artworkID().get(), 1);
}

TEST_F(PlayerModelTest, TellsWhyTheHeartIsHidden) {
    // The heart has to be shown first, so that the next summary holds the change of the heart and
    // nothing else.
    ASSERT_THAT(summary(playing()), testing::HasSubstr("heart shown"));
    LyrewavePlayerState spotify = playing();
    spotify.playerType = XPCPlayerType::spotify;
    EXPECT_EQ(summary(spotify), "heart hidden (player spotify)");

    LyrewavePlayerState advertisement = playing();
    advertisement.track->isAdvertisement = true;
    // Goes back to a shown heart. Without this step the next state would go from one hidden reason
    // to another.
    ASSERT_EQ(summary(playing()), "heart shown");
    EXPECT_EQ(summary(advertisement), "heart hidden (advertisement)");

    LyrewavePlayerState noPlayer = playing();
    noPlayer.playerType.reset();
    ASSERT_EQ(summary(playing()), "heart shown");
    EXPECT_EQ(summary(noPlayer), "heart hidden (player unknown)");
}

TEST_F(PlayerModelTest, EmptiesEverythingForAStoppedStateWithoutTrack) {
    LyrewavePlayerState state = playing();
    state.track->artworkData = png(8);
    (void)model.apply(state);
    // The volume is 35 as before and so is absent from the expected summary, which lists only what
    // changed.
    const LyrewavePlayerState stopped{.playerState = XPCPlayerState::stopped, .volume = 35, .timestamp = now};
    const auto change = model.apply(stopped);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->summary,
              "no track, not playing (stopped), card hidden, artwork none, heart hidden (no track)");
    EXPECT_EQ(change->newTrack, std::nullopt);
    EXPECT_EQ(model.title().get(), "");
    EXPECT_FALSE(model.artwork().get());
    // Losing the artwork counts as a change of its own: the picture made the ID 1, its absence
    // makes it 2.
    EXPECT_EQ(model.artworkID().get(), 2);
}

TEST_F(PlayerModelTest, ShowsThePlayingAndPausedStatesOnly) {
    const std::pair<XPCPlayerState, bool> cases[] = {{XPCPlayerState::playing, true},
                                                     {XPCPlayerState::paused, true},
                                                     {XPCPlayerState::stopped, false},
                                                     {XPCPlayerState::unknown, false}};
    // The cases share one model, so they also cover the steps between states: going from paused to
    // stopped has to hide a card that was showing.
    for (const auto& [playerState, visible] : cases) {
        LyrewavePlayerState state = playing();
        state.playerState = playerState;
        (void)model.apply(state);
        EXPECT_EQ(model.isVisible().get(), visible) << static_cast<int>(playerState);
    }
}

TEST_F(PlayerModelTest, AnAlbumOfItsOwnMakesANewTrack) {
    (void)model.apply(playing());
    // The track ID includes the album, so it differs although title and artist are the same.
    XPCTrack other = track();
    other.album = "Live";
    EXPECT_EQ(summary(playing(other)), "track changed");
}

TEST_F(PlayerModelTest, MarksArtworkThatDoesNotDecode) {
    LyrewavePlayerState state = playing();
    state.track->artworkData = toBytes("not a picture");
    // The text is 13 bytes long. The ID checked below still rises to 1, as it counts the artwork
    // received and not the pictures decoded.
    EXPECT_THAT(summary(state), testing::HasSubstr("artwork 13 B (undecodable)"));
    EXPECT_FALSE(model.artwork().get());
    EXPECT_EQ(model.artworkID().get(), 1);
}

TEST_F(PlayerModelTest, DecodesHugeArtworkSmallAndRefusesAbsurdClaims) {
    LyrewavePlayerState state = playing();
    state.track->artworkData = png(3000);
    (void)model.apply(state);
    ASSERT_TRUE(model.artwork().get());
    // No screen scale has been set, so the model decodes for 4 pixels a point: at 64 points, 3000
    // pixels shrink to 256.
    EXPECT_EQ(model.artwork().get()->image().width(), 4 * DecodedImage::shownPoints);

    // A PNG header that claims 100000 x 100000 pixels.
    Bytes claim = png(1);
    // In a PNG the width starts at byte 16 and the height at byte 20, both as four bytes with the
    // highest first: 0x000186A0 is 100000.
    claim[16] = 0, claim[17] = 1, claim[18] = 0x86, claim[19] = 0xA0;
    claim[20] = 0, claim[21] = 1, claim[22] = 0x86, claim[23] = 0xA0;
    state.track->artworkData = claim;
    EXPECT_THAT(summary(state), testing::HasSubstr("(undecodable)"));
}

TEST_F(PlayerModelTest, DecodesArtworkForTheSharpestScreenAndAnewWhenItTakesOtherPixels) {
    // Set before the artwork arrives, so the first decoding already uses 1 pixel a point and gives
    // 64 pixels a side.
    model.setPixelsPerPoint(1);
    LyrewavePlayerState state = playing();
    state.track->artworkData = png(600);
    (void)model.apply(state);
    ASSERT_TRUE(model.artwork().get());
    EXPECT_EQ(model.artwork().get()->image().width(), 64);

    int notices = 0;
    const Subscription watching = model.artwork().observe([&](const auto&) { ++notices; });
    // Pixels a point, the shorter side then, and whether the artwork is decoded anew.
    const std::tuple<double, int, bool> steps[] = {
        {1.5, 96, true}, {1.5, 96, false}, {1.49, 96, false}, {2, 128, true},
        {8, 256, true},  {4, 256, false},  {0.5, 64, true},
    };
    // The side is 64 points times the scale, rounded up, with the scale held between 1 and 4. So
    // 1.49 gives 95.36 and again 96 pixels, which needs no new decoding; 8 counts as 4 and gives
    // 256; 0.5 counts as 1 and gives 64. Observers are told only if the side changes.
    for (const auto& [pixelsPerPoint, side, decodedAnew] : steps) {
        const int before = notices;
        model.setPixelsPerPoint(pixelsPerPoint);
        ASSERT_TRUE(model.artwork().get()) << pixelsPerPoint;
        EXPECT_EQ(model.artwork().get()->image().size(), QSize(side, side)) << pixelsPerPoint;
        EXPECT_EQ(notices - before, decodedAnew ? 1 : 0) << pixelsPerPoint;
    }
    // The same artwork, in other pixels.
    EXPECT_EQ(model.artworkID().get(), 1);

    // Without artwork, nothing is decoded.
    (void)model.apply(playing());
    EXPECT_FALSE(model.artwork().get());
    // A new scale must not bring back the picture that was just removed.
    model.setPixelsPerPoint(3);
    EXPECT_FALSE(model.artwork().get());
}

TEST_F(PlayerModelTest, KeepsTheUsersLoveForItsGraceTime) {
    (void)model.apply(playing());
    model.toggleLove();
    EXPECT_TRUE(model.isLoved().get());
    // The incoming states report no love. That is ignored 1.4 s after the toggle and believed at
    // 1.5 s, so the limit itself is already outside the grace time.
    now = now + 1.4;
    EXPECT_EQ(model.apply(playing()), std::nullopt);
    EXPECT_TRUE(model.isLoved().get());
    now = now + 0.1;
    EXPECT_EQ(summary(playing()), "not loved");
}

TEST_F(PlayerModelTest, LovedComesFromTheStateBeforeTheTrack) {
    // A flag on the state wins even when it is false. The track's flag counts only if the state
    // has none, and with neither the track is not loved.
    const std::tuple<std::optional<bool>, std::optional<bool>, bool> cases[] = {
        {true, false, true},
        {false, true, false},
        {std::nullopt, true, true},
        {std::nullopt, std::nullopt, false}};
    for (const auto& [stateFlag, trackFlag, loved] : cases) {
        LyrewavePlayerState state = playing();
        state.isLoved = stateFlag;
        state.track->isLoved = trackFlag;
        (void)model.apply(state);
        EXPECT_EQ(model.isLoved().get(), loved);
    }
}

TEST_F(PlayerModelTest, IgnoresIncomingVolumesDuringADragAndForASecondAfterIt) {
    (void)model.apply(playing());
    model.setIsDraggingVolume(true);
    LyrewavePlayerState louder = playing();
    louder.volume = 90;
    // The reported 90 is dropped without a change while the drag lasts, so the slider does not
    // jump under the user's hand.
    EXPECT_EQ(model.apply(louder), std::nullopt);
    model.endVolumeDrag();
    // The second runs from endVolumeDrag(): at 0.99 s the 90 is still ignored, at 1 s it is taken.
    now = now + 0.99;
    EXPECT_EQ(model.apply(louder), std::nullopt);
    now = now + 0.01;
    EXPECT_EQ(summary(louder), "volume 90");
}

TEST_F(PlayerModelTest, ClampsVolumes) {
    // Reported volumes have 64 bits, while the shown one is an int from 0 to 100, so even the
    // smallest 64-bit value has to end at 0.
    const std::pair<std::int64_t, int> cases[] = {
        {150, 100}, {-5, 0}, {std::numeric_limits<std::int64_t>::min(), 0}};
    for (const auto& [reported, shown] : cases) {
        LyrewavePlayerState state = playing();
        state.volume = reported;
        (void)model.apply(state);
        EXPECT_EQ(model.volume().get(), shown) << reported;
    }
    // The user's own changes pass through the same limits as the reported ones.
    model.setVolume(180);
    EXPECT_EQ(model.volume().get(), 100);
}

TEST_F(PlayerModelTest, KnowsADurationOnlyWhenItIsPositiveAndNoLiveStream) {
    // Infinity is positive, so a test for more than zero would not be enough to refuse it. A live
    // stream has no known duration even if one is reported.
    const std::tuple<std::optional<double>, bool, std::optional<double>> cases[] = {
        {200.0, false, 200.0},
        {200.0, true, std::nullopt},
        {0.0, false, std::nullopt},
        {-4.0, false, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), false, std::nullopt},
        {std::numeric_limits<double>::infinity(), false, std::nullopt},
        {std::nullopt, false, std::nullopt}};
    for (const auto& [reported, live, known] : cases) {
        XPCTrack song = track();
        song.duration = reported;
        song.isLiveStream = live;
        (void)model.apply(playing(song));
        EXPECT_EQ(model.duration().get(), known);
        EXPECT_EQ(model.isLiveStream().get(), live);
    }
}

TEST_F(PlayerModelTest, KeepsItsOwnClockThroughSmallJitterOnly) {
    (void)model.apply(playing());
    now = now + 10;
    // The anchor lies at 10 s and the clock has run for 10 s since.
    EXPECT_DOUBLE_EQ(model.position(now), 20);
    LyrewavePlayerState jitter = playing();
    // The model's own clock says 20, so this report is 1.4 s off and is taken for jitter. The 21.5
    // below is 1.5 s off and moves the anchor.
    jitter.playerPosition = 21.4;
    (void)model.apply(jitter);
    EXPECT_DOUBLE_EQ(model.position(now), 20) << "within tolerance the anchor stays";
    LyrewavePlayerState drift = playing();
    drift.playerPosition = 21.5;
    (void)model.apply(drift);
    EXPECT_DOUBLE_EQ(model.position(now), 21.5) << "exactly 1.5 s away re-anchors";
}

TEST_F(PlayerModelTest, APauseFreezesThePositionAndPlayGoesOnFromIt) {
    (void)model.apply(playing());
    now = now + 5;
    model.togglePlayPause();
    EXPECT_FALSE(model.isPlaying().get());
    // Paused at 10 + 5 = 15 s, the position no longer depends on the time asked for.
    EXPECT_DOUBLE_EQ(model.position(now + 100), 15);
    model.togglePlayPause();
    // The test's clock stood still during the pause, so playing resumes at 15 s and reaches 17 s
    // two seconds later.
    EXPECT_DOUBLE_EQ(model.position(now + 2), 17);
}

TEST_F(PlayerModelTest, ASeekWhilePausedMovesTheAnchorThatTheCardFollows) {
    LyrewavePlayerState paused = playing();
    paused.playerState = XPCPlayerState::paused;
    (void)model.apply(paused);
    int anchorChanges = 0;
    const Subscription subscription = model.anchor().observe([&](const auto&) { ++anchorChanges; });
    paused.playerPosition = 120;
    // A seek has nothing for the summary, so apply() returns nothing although the anchor has
    // moved. Whoever follows the position must observe the anchor and not wait for a change.
    EXPECT_EQ(model.apply(paused), std::nullopt);
    EXPECT_EQ(anchorChanges, 1);
    EXPECT_DOUBLE_EQ(model.position(now), 120);
}

TEST_F(PlayerModelTest, APositionIsNeverNegativeNorBeyondTheDuration) {
    const double absurd[] = {-50, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity()};
    for (const double reported : absurd) {
        LyrewavePlayerState state = playing();
        state.playerPosition = reported;
        // The timestamp takes the absurd value as well. The model is then cleared, so that each
        // value meets a model without the anchor of the one before.
        state.timestamp = Date::since1970(reported);
        (void)model.clear();
        (void)model.apply(state);
        for (const Date at : {now, now + 1e9, Date::distantPast(), Date::since1970(NAN)}) {
            const double position = model.position(at);
            // Comparisons with NaN are false, so a position that is NaN fails here too and not
            // only one out of range.
            EXPECT_GE(position, 0) << reported;
            EXPECT_LE(position, 200) << reported;
        }
    }
}

TEST_F(PlayerModelTest, ClearsOnlyWhatThereIs) {
    // An empty model has nothing to clear, so nothing is reported and the artwork ID does not
    // rise.
    EXPECT_EQ(model.clear(), std::nullopt);
    EXPECT_EQ(model.artworkID().get(), 0);
    LyrewavePlayerState state = playing();
    state.track->artworkData = png(4);
    (void)model.apply(state);
    model.setVolume(70);
    EXPECT_EQ(model.clear(), "cleared (Lyrewave unreachable or quit), card hidden");
    // The artwork made the ID 1 and its removal makes it 2. The volume set by the user outlives
    // the clearing, while the position falls back to 0.
    EXPECT_EQ(model.artworkID().get(), 2);
    EXPECT_FALSE(model.isVisible().get());
    EXPECT_EQ(model.volume().get(), 70);
    EXPECT_DOUBLE_EQ(model.position(now), 0);
}

TEST_F(PlayerModelTest, NotifiesOnlyRealChanges) {
    int titles = 0;
    const Subscription subscription = model.title().observe([&](const auto&) { ++titles; });
    (void)model.apply(playing());
    (void)model.apply(playing());
    (void)model.apply(playing(track("Other")));
    // From empty to Song and from Song to Other makes two. Neither subscribing nor the repeated
    // state adds a notice.
    EXPECT_EQ(titles, 2);
}

} // namespace
} // namespace lyrewave::test
