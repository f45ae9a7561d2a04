/*
 * Checks the now-playing card from its texts up to finished pictures. Most tests turn a player
 * state into a render model and ask for the content at a given moment, so the rules of size,
 * options and capabilities are compared as plain values without drawing. The layout test places
 * real glyph widgets and measures where they land. The last test runs the gallery as a program of
 * its own, since locale and screen scale are set through a process's environment, and reads back
 * its files and printed digits.
 */
#include "LyrewaveKit/NowPlaying/Layout/ClockDigits.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingArtworkBackground.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingContent.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingControlGlyph.h"
#include "LyrewaveKit/NowPlaying/Layout/NowPlayingLayout.h"
#include "LyrewaveKit/NowPlaying/Layout/ProgressBar.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <gmock/gmock.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using namespace PlayerControls;
using testing::ElementsAre;

// The time stamp of the states made by the helper below; moments are given as offsets from it. A
// track sent at 75 s and playing stands at 85 s at sent + 10.
const Date sent = Date::since1970(1'800'000'000);
const NowPlayingLabels labels{"Not Playing", "Advertisement", "LIVE"};

// The defaults give round results: 75 s of 200 s is a share of 0.375, with 1:15 elapsed and 2:05
// left. Passing nullopt as the duration makes a track of unknown length.
[[nodiscard]] LyrewavePlayerState track(XPCPlayerState playerState, std::optional<double> duration = 200,
                                        double position = 75) {
    return {.track = XPCTrack{.title = "Song", .artist = "Band", .album = "Record", .duration = duration},
            .playerState = playerState,
            .capabilities = XPCPlayerCapabilities::appleMusic,
            .playerPosition = position,
            .timestamp = sent};
}

[[nodiscard]] WidgetRenderModel model(LyrewavePlayerState state, std::optional<Bytes> artwork = {}) {
    return {std::move(state), std::move(artwork), WidgetTheme::default_()};
}

// Goes from state to content in one call. The moment counts only while a track plays, so tests of
// paused tracks leave it out.
[[nodiscard]] NowPlayingContent content(const LyrewavePlayerState& state, NowPlayingSize size,
                                        WidgetDisplayConfig config = WidgetDisplayConfig::default_,
                                        Date now = sent) {
    return NowPlayingContent::of(model(state), config, size, labels, now);
}

// Turns controls into names that can be compared in order. The views own no text, so they rely on
// symbolName returning text that outlives the call.
[[nodiscard]] std::vector<std::string_view> symbols(const std::vector<PlayerControl>& controls) {
    std::vector<std::string_view> names;
    for (const PlayerControl& control : controls)
        names.push_back(NowPlayingControlGlyph::symbolName(control));
    return names;
}

TEST(ClockDigits, WritesWholeSecondsAsMinutesAndSeconds) {
    // An assertion, because the strings expected below are written in Latin digits and would all
    // fail in another locale.
    ASSERT_TRUE(ClockDigits::usesLatinDigits()) << "tests run in a Latin locale";
    // Fractions are cut, not rounded, so 59.999 stays 0:59. Minutes never turn into hours here:
    // 3725 s is 62:05. Negative and non-finite values read 0:00. The huge value is held at the
    // largest signed 64-bit number, 9223372036854775807, which is 153722867280912930 minutes and 7
    // seconds.
    const std::pair<double, std::string_view> cases[] = {
        {0, "0:00"},     {5, "0:05"},        {75, "1:15"},        {600, "10:00"},
        {3725, "62:05"}, {59.999, "0:59"},   {-0.5, "0:00"},      {-3, "0:00"},
        {NAN, "0:00"},   {INFINITY, "0:00"}, {-INFINITY, "0:00"}, {1e300, "153722867280912930:07"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ClockDigits::elapsed(seconds), text) << seconds;
    EXPECT_EQ(ClockDigits::remaining(125), "-2:05");
    // Below zero the time is held at 0:00, but the minus stays.
    EXPECT_EQ(ClockDigits::remaining(-3), "-0:00");
    // Unlike elapsed, this form splits off hours: 3725 = 3600 + 2 × 60 + 5. Under an hour it shows
    // no hour part.
    EXPECT_EQ(ClockDigits::running(3725), "1:02:05");
    EXPECT_EQ(ClockDigits::running(75), "1:15");
}

TEST(NowPlayingContent, ShowsAnIdleLargeCardWithItsFaintToggles) {
    const NowPlayingContent idle = content(LyrewavePlayerState::empty(), NowPlayingSize::large);
    EXPECT_EQ(idle.title, (NowPlayingText{"Not Playing", TextStyle::title3, true, 1, 1}));
    EXPECT_FALSE(idle.artist);
    EXPECT_FALSE(idle.album);
    EXPECT_FALSE(idle.love);
    EXPECT_TRUE(idle.showsBar);
    EXPECT_EQ(idle.timeRow, (NowPlayingTimeRow{"0:00", std::nullopt}));
    EXPECT_THAT(symbols(idle.transport), ElementsAre("backward.fill", "play.fill", "forward.fill"));
    // Both are dereferenced below, so the test must stop here if either is absent.
    ASSERT_TRUE(idle.shuffle && idle.repeat);
    EXPECT_EQ(NowPlayingControlGlyph::symbolName(*idle.shuffle), "shuffle");
    // A toggle that is off is drawn at 0.4; one that is on has opacity 1, as the test of love and
    // the toggles shows.
    EXPECT_EQ(NowPlayingControlGlyph::opacity(*idle.shuffle), 0.4);
    EXPECT_EQ(NowPlayingControlGlyph::symbolName(*idle.repeat), "repeat");
    EXPECT_EQ(NowPlayingControlGlyph::opacity(*idle.repeat), 0.4);
    // std::get throws for any other form, so this checks the kind of bar as well as its share.
    EXPECT_EQ(std::get<ProgressForms::Still>(ProgressBar(model(LyrewavePlayerState::empty()), "LIVE").form())
                  .fraction,
              0);
}

TEST(NowPlayingContent, FollowsEachSizesRules) {
    LyrewavePlayerState advertisement = track(XPCPlayerState::playing, 30, 4);
    advertisement.track->isAdvertisement = true;
    const NowPlayingContent small = content(advertisement, NowPlayingSize::small);
    // The label takes the place of the track's own title, which is still "Song" in the state.
    EXPECT_EQ(small.title, (NowPlayingText{"Advertisement", TextStyle::subheadline, true, 1, 2}));
    // Comparing with a content that has nothing but this title shows in one step that every other
    // field keeps its default: no artist, no bar, no buttons.
    EXPECT_EQ(small, (NowPlayingContent{.title = small.title}));

    const NowPlayingContent medium = content(track(XPCPlayerState::playing), NowPlayingSize::medium);
    EXPECT_EQ(medium.artist, (NowPlayingText{"Band", TextStyle::subheadline, false, 0.85, 1}));
    EXPECT_THAT(symbols(medium.transport), ElementsAre("backward.fill", "pause.fill", "forward.fill"));
    // The default options do give a large card its toggles and times, so it is the size that
    // removes them here.
    EXPECT_FALSE(medium.love || medium.shuffle || medium.repeat || medium.timeRow) << "only the transport";

    // Starts from a copy of the defaults, which the large card otherwise shows in full. Between
    // them the three changes leave no artist, progress, times or buttons.
    WidgetDisplayConfig bare = WidgetDisplayConfig::default_;
    bare.showArtist = false;
    bare.showProgress = false;
    bare.controls = WidgetControlsLevel::none;
    const NowPlayingContent plain = content(track(XPCPlayerState::paused), NowPlayingSize::large, bare);
    EXPECT_FALSE(plain.artist || plain.showsBar || plain.timeRow || plain.love || plain.shuffle);
    EXPECT_TRUE(plain.transport.empty());

    WidgetDisplayConfig transport = WidgetDisplayConfig::default_;
    // The middle level: it drops love, shuffle and repeat even where there is room for them.
    transport.controls = WidgetControlsLevel::transport;
    transport.showAlbum = true;
    const NowPlayingContent large = content(track(XPCPlayerState::paused), NowPlayingSize::large, transport);
    EXPECT_FALSE(large.love || large.shuffle || large.repeat);
    EXPECT_EQ(large.album, (NowPlayingText{"Record", TextStyle::subheadline, false, 0.7, 1}));
}

TEST(NowPlayingContent, ShowsALiveStreamWithoutSkipsOrTimes) {
    LyrewavePlayerState live = track(XPCPlayerState::playing, std::nullopt);
    live.track->isLiveStream = true;
    WidgetDisplayConfig both = WidgetDisplayConfig::default_;
    both.timeDisplay = WidgetTimeDisplay::both;
    const NowPlayingContent large = content(live, NowPlayingSize::large, both);
    // A playing stream offers stop in place of pause, and no skip on either side.
    EXPECT_THAT(symbols(large.transport), ElementsAre("stop.fill"));
    // Absent although both times are asked for, since a stream has no length to count against.
    EXPECT_FALSE(large.timeRow);
    EXPECT_EQ(std::get<ProgressForms::Live>(ProgressBar(model(live), "LIVE").form()).label, "LIVE");
    // No value at all, which is different from the 0 of an empty bar.
    EXPECT_EQ(ProgressBar(model(live), "LIVE").filled(sent), std::nullopt);
}

TEST(NowPlayingContent, GivesStillTimesUnlessATrackOfSomeLengthPlays) {
    WidgetDisplayConfig both = WidgetDisplayConfig::default_;
    both.timeDisplay = WidgetTimeDisplay::both;
    const NowPlayingContent paused = content(track(XPCPlayerState::paused), NowPlayingSize::large, both);
    // 200 - 75 leaves 125 s, written 2:05 with a minus in the still form.
    EXPECT_EQ(paused.timeRow, (NowPlayingTimeRow{"1:15", "-2:05"}));
    // Fifty seconds later a paused bar has not moved: 75 / 200 = 0.375.
    EXPECT_EQ(ProgressBar(model(track(XPCPlayerState::paused)), "").filled(sent + 50), 0.375);

    // Playing, the texts count from the time stamp, and stop at the track's ends.
    const NowPlayingContent playing =
        content(track(XPCPlayerState::playing), NowPlayingSize::large, both, sent + 10);
    // Ten seconds on, 85 s have passed and 115 s are left. The running remainder has no minus,
    // unlike the paused one.
    EXPECT_EQ(playing.timeRow, (NowPlayingTimeRow{"1:25", "1:55"}));
    // 75 + 500 would be far past the end, so the elapsed time stops at 200 s, 3:20, and the
    // remainder at zero.
    EXPECT_EQ(content(track(XPCPlayerState::playing), NowPlayingSize::large, both, sent + 500).timeRow,
              (NowPlayingTimeRow{"3:20", "0:00"}));
    const ProgressBar running(model(track(XPCPlayerState::playing)), "");
    EXPECT_TRUE(std::holds_alternative<ProgressForms::Running>(running.form()));
    // 75 + 25 = 100 s, half of 200.
    EXPECT_DOUBLE_EQ(*running.filled(sent + 25), 0.5);
    EXPECT_EQ(*running.filled(sent + 1000), 1);
    // A moment before the time stamp would give a negative position; the share is held at 0.
    EXPECT_EQ(*running.filled(sent - 1000), 0);

    // A length of zero counts as no length: the time stands still at 1:15, no remainder is given,
    // and the bar is 0 instead of the result of a division by zero.
    const NowPlayingContent zero = content(track(XPCPlayerState::playing, 0), NowPlayingSize::large, both);
    EXPECT_EQ(zero.timeRow, (NowPlayingTimeRow{"1:15", std::nullopt}));
    EXPECT_EQ(ProgressBar(model(track(XPCPlayerState::playing, 0)), "").filled(sent), 0);

    WidgetDisplayConfig remaining = WidgetDisplayConfig::default_;
    remaining.timeDisplay = WidgetTimeDisplay::remaining;
    // Only the remainder is wanted and it cannot be known, so the row is there but empty, whereas
    // a live stream has no row.
    EXPECT_EQ(content(track(XPCPlayerState::paused, std::nullopt), NowPlayingSize::large, remaining).timeRow,
              NowPlayingTimeRow{});
}

// One state is changed step by step, so each check builds on the changes before it.
TEST(NowPlayingContent, OffersLoveOnlyWhereThePlayerCan) {
    LyrewavePlayerState state = track(XPCPlayerState::paused);
    state.track->isLoved = true;
    // The state's own flag is not set yet, so the track's counts.
    EXPECT_EQ(content(state, NowPlayingSize::large).love, PlayerControl(Love{true})) << "the track's flag";
    state.isLoved = false;
    EXPECT_EQ(content(state, NowPlayingSize::large).love, PlayerControl(Love{false})) << "the player's wins";
    // Takes away love alone; the other toggles do not depend on this capability.
    state.capabilities.canLove = false;
    const NowPlayingContent noLove = content(state, NowPlayingSize::large);
    EXPECT_FALSE(noLove.love);
    EXPECT_TRUE(noLove.shuffle && noLove.repeat);
    state.repeatMode = XPCRepeatMode::one;
    state.shuffleEnabled = true;
    const NowPlayingContent toggled = content(state, NowPlayingSize::large);
    // Repeating one track has a symbol of its own, while off shows the plain "repeat".
    EXPECT_EQ(NowPlayingControlGlyph::symbolName(*toggled.repeat), "repeat.1");
    EXPECT_EQ(NowPlayingControlGlyph::opacity(*toggled.repeat), 1);
    EXPECT_EQ(NowPlayingControlGlyph::opacity(*toggled.shuffle), 1);
}

TEST(PlayerControl, NamesItsCommandAndWhetherItIsOn) {
    // Each row gives the control, its command, whether it is a toggle and whether it is on. The
    // last two are separate: shuffle off is a toggle that is not active, and a play button is
    // neither, even while playing.
    const std::tuple<PlayerControl, LyrewaveAction, bool, bool> cases[] = {
        {Previous{}, LyrewaveAction::previousTrack, false, false},
        {PlayPause{true, false}, LyrewaveAction::playPause, false, false},
        {Next{}, LyrewaveAction::nextTrack, false, false},
        {Love{true}, LyrewaveAction::toggleLove, true, true},
        {Shuffle{false}, LyrewaveAction::toggleShuffle, true, false},
        {PlayerControls::RepeatMode{XPCRepeatMode::all}, LyrewaveAction::toggleRepeat, true, true},
        {PlayerControls::RepeatMode{XPCRepeatMode::off}, LyrewaveAction::toggleRepeat, true, false}};
    for (const auto& [control, command, toggle, active] : cases) {
        EXPECT_EQ(action(control), command);
        EXPECT_EQ(isToggle(control), toggle);
        EXPECT_EQ(isActive(control), active);
    }
    // The second flag turns pause into stop, the form a playing live stream gets.
    EXPECT_EQ(NowPlayingControlGlyph::symbolName(PlayPause{true, true}), "stop.fill");
    EXPECT_EQ(NowPlayingControlGlyph::symbolName(Love{false}), "heart");
}

/// The layout with glyphs for buttons, as a caller would make it.
struct Card {
    Card(const LyrewavePlayerState& state, NowPlayingSize size, QSize points, Qt::LayoutDirection direction,
         WidgetDisplayConfig config = WidgetDisplayConfig::default_)
        : layout(model(state), config, size, labels, [](const PlayerControl& control, double pointSize) {
              return new NowPlayingControlGlyph(control, pointSize);
          }) {
        // Direction and size are set before the card is shown, so the places read afterwards
        // belong to them.
        layout.setLayoutDirection(direction);
        layout.resize(points);
        layout.setFrozenDate(sent);
        layout.show();
    }

    /// Each button's symbol with the middle of its place.
    [[nodiscard]] std::vector<std::pair<std::string_view, QPointF>> places() const {
        std::vector<std::pair<std::string_view, QPointF>> found;
        for (const QWidget* button : layout.buttons()) {
            // The cast holds because the factory above makes nothing but glyphs; a button of
            // another type would make it undefined behaviour.
            const auto* glyph = static_cast<const NowPlayingControlGlyph*>(button);
            // Taken through QRectF, since the centre of a QRect is rounded to whole points.
            found.emplace_back(NowPlayingControlGlyph::symbolName(glyph->control()),
                               QRectF(glyph->geometry()).center());
        }
        return found;
    }

    NowPlayingLayout layout;
};

TEST(NowPlayingLayout, FitsEachSizeInTheBottomLeadingCornerAndMirrorsAllButTheTransport) {
    // The fullest content, and so the hardest to fit without running over the top.
    WidgetDisplayConfig everything = WidgetDisplayConfig::default_;
    everything.showAlbum = true;
    everything.timeDisplay = WidgetTimeDisplay::both;
    // The gallery's card sizes less its inset of 16 on both sides: 170 - 32 = 138, 364 - 32 = 332
    // and 382 - 32 = 350.
    const std::pair<NowPlayingSize, QSize> sizes[] = {{NowPlayingSize::small, {138, 138}},
                                                      {NowPlayingSize::medium, {332, 138}},
                                                      {NowPlayingSize::large, {332, 350}}};
    for (const auto& [size, points] : sizes) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const Card card(track(XPCPlayerState::paused), size, points, direction, everything);
            const QRectF used = card.layout.contentRect();
            EXPECT_GE(used.top(), 0) << "nothing above the card's top";
            // The content is anchored at the bottom, so spare height is left above it.
            EXPECT_DOUBLE_EQ(used.bottom(), points.height()) << "at the bottom";
            for (const QWidget* button : card.layout.buttons())
                EXPECT_TRUE(card.layout.rect().contains(button->geometry()));
        }
    }

    const Card leftToRight(track(XPCPlayerState::paused), NowPlayingSize::large, {332, 350}, Qt::LeftToRight);
    const Card rightToLeft(track(XPCPlayerState::paused), NowPlayingSize::large, {332, 350}, Qt::RightToLeft);
    // Gives the centre of the button with this symbol. A missing one gives NaN, and since every
    // order comparison with NaN is false, the check fails instead of passing by chance.
    const auto x = [](const Card& card, std::string_view symbol) {
        for (const auto& [name, centre] : card.places())
            if (name == symbol)
                return centre.x();
        return std::nan("");
    };
    EXPECT_LT(x(leftToRight, "backward.fill"), x(leftToRight, "play.fill"));
    EXPECT_LT(x(rightToLeft, "backward.fill"), x(rightToLeft, "play.fill"))
        << "the transport runs left to right";
    EXPECT_LT(x(rightToLeft, "play.fill"), x(rightToLeft, "forward.fill"));
    EXPECT_LT(x(leftToRight, "shuffle"), x(leftToRight, "repeat"));
    EXPECT_GT(x(rightToLeft, "shuffle"), x(rightToLeft, "repeat")) << "the toggles lead and trail";
    // The card is 332 wide, so the heart's centre lies within 32 points of the trailing edge;
    // mirrored, that edge is at 0.
    EXPECT_GT(x(leftToRight, "heart"), 300);
    EXPECT_LT(x(rightToLeft, "heart"), 32);
}

TEST(NowPlayingArtworkBackground, FallsBackToBlackWithANoteForBytesThatAreNoPicture) {
    // The bytes are present but cannot be decoded, so having data is not enough to count as
    // artwork.
    const NowPlayingArtworkBackground background(model(track(XPCPlayerState::paused), toBytes("no picture")));
    EXPECT_FALSE(background.showsArtwork());
    const QImage image = NowPlayingArtworkBackground::render(std::nullopt, {50, 50}, 2);
    // Fifty points at two pixels each.
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    // Samples three spots around the middle, as a single one could miss the strokes of the note.
    EXPECT_GT(qRed(image.pixel(50, 50)) + qRed(image.pixel(48, 58)) + qRed(image.pixel(52, 45)), 0)
        << "a note";
}

/// Runs the gallery at scale 2 in the given locale and keeps its pictures with the build's screenshots.
[[nodiscard]] QString gallery(std::string_view locale, std::string& digits) {
    const QString folder =
        QString::fromStdString((built("screenshots") / ("now-playing-" + std::string(locale))).string());
    // Old pictures go first, so one left by an earlier run cannot stand in for one that was not
    // written this time.
    QDir(folder).removeRecursively();
    // The offscreen platform needs no display. LC_ALL is set along with LANG because it overrides
    // every other locale variable inherited from the environment.
    ChildProcess program({NOW_PLAYING_GALLERY, folder.toStdString()},
                         {{"QT_QPA_PLATFORM", "offscreen"},
                          {"QT_SCALE_FACTOR", "2"},
                          {"LANG", std::string(locale) + ".UTF-8"},
                          {"LC_ALL", std::string(locale) + ".UTF-8"}});
    // Waits for the end before the output is read. It is an expectation because a fatal assertion
    // cannot be used in a function that returns a value.
    EXPECT_EQ(program.wait(), 0) << program.errors();
    digits = program.output();
    return folder;
}

TEST(NowPlayingGallery, DrawsEverySizeAndStateAtTwiceThePixelsInEitherDirection) {
    for (const std::string_view locale : {"en_US", "ar_EG"}) {
        std::string digits;
        // Runs the gallery, which fills the digits checked next.
        const QDir folder(gallery(locale, digits));
        if (locale == "ar_EG")
            EXPECT_EQ(digits, "digits ٠:٠٥|\u2066-٢:٠٥\u2069\n")
                << "Arabic-Indic digits, the minus kept on the left";
        else
            EXPECT_EQ(digits, "digits 0:05|-2:05\n");
        // Twice the gallery's sizes in points: 170 becomes 340, 364 becomes 728 and 382 becomes
        // 764.
        const std::pair<const char*, QSize> sizes[] = {
            {"small", {340, 340}}, {"medium", {728, 340}}, {"large", {728, 764}}};
        for (const auto& [size, pixels] : sizes)
            for (const char* scene :
                 {"idle", "playing", "paused", "live", "advertisement", "full-controls"}) {
                // A file that is missing or unreadable loads as a null image of size 0 by 0, so
                // comparing sizes also proves that the picture exists.
                const QImage picture(folder.filePath(QStringLiteral("%1-%2.png").arg(size, scene)));
                EXPECT_EQ(picture.size(), pixels) << locale << " " << size << " " << scene;
            }
    }
}

} // namespace
} // namespace lyrewave::test
