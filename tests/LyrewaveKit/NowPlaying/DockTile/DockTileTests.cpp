/*
 * Exercises the dock tile in three stages: deciding whether the tile needs drawing, painting
 * artwork or a placeholder into an image, and blending one image into the next. The plan and the
 * painter are checked through plain calls, by exact decisions and sampled pixels. The crossfade
 * runs on a manual clock, so the frames of a fade come only when a test advances the time, and a
 * callback notes what is presented.
 */
#include "LyrewaveKit/NowPlaying/DockTile/DockTileCrossfade.h"
#include "LyrewaveKit/NowPlaying/DockTile/DockTilePlan.h"
#include "LyrewaveKit/NowPlaying/DockTile/DockTileRenderer.h"
#include "Platform/Async/ManualClock.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>

namespace lyrewave::test {
namespace {

using namespace DockTileArtworks;
using namespace DockTileDecisions;

TEST(DockTilePlan, RendersWhatTheTileLacksAndClearsWhatIsNoLongerWanted) {
    // A row holds the wanted artwork, the tile's state and the decision. Equal artwork alone is
    // not enough for a skip: Art 42 over Art 42 without content is rendered again. With None
    // wanted, either a remembered artwork or mere content calls for a clear.
    const std::tuple<DockTileArtwork, DockTilePlan::State, DockTileDecision> cases[] = {
        {None{}, {None{}, false}, Skip{}},
        {None{}, {Placeholder{}, false}, ClearToAppIcon{}},
        {None{}, {None{}, true}, ClearToAppIcon{}},
        {Art{42}, {Art{42}, true}, Skip{}},
        {Art{42}, {Art{42}, false}, Render{Art{42}}},
        {Art{42}, {Art{7}, true}, Render{Art{42}}},
        {Placeholder{}, {Placeholder{}, true}, Skip{}},
        {Placeholder{}, {Art{1}, true}, Render{Placeholder{}}},
        {Art{3}, {None{}, false}, Render{Art{3}}},
    };
    for (const auto& [artwork, state, decision] : cases)
        EXPECT_EQ(DockTilePlan::decision(artwork, state), decision)
            << artwork.index() << " " << state.tileHasContent;

    // One state passes through the transitions in turn, because each must overwrite both fields:
    // the placeholder without content leaves nothing of Art 5 behind, and clearing equals a fresh
    // state.
    DockTilePlan::State state;
    state.markRendered(Art{5});
    EXPECT_EQ(state, (DockTilePlan::State{Art{5}, true}));
    state.markDisplayedWithoutContent(Placeholder{});
    EXPECT_EQ(state, (DockTilePlan::State{Placeholder{}, false}));
    state.markCleared();
    EXPECT_EQ(state, DockTilePlan::State{});
}

/// Within two steps of eight bits of `value`: the painter rounds opacities to eight bits as well.
[[nodiscard]] auto near(int value) {
    // Both bounds are inclusive, so near(232) accepts 230 to 234.
    return testing::AllOf(testing::Ge(value - 2), testing::Le(value + 2));
}

// The fill also matters for validity: a QImage made from a size alone has uninitialised pixels.
[[nodiscard]] QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST(DockTileRenderer, StretchesTheArtworkIntoARoundedSquareAtTwiceThePixels) {
    // Red above, blue below: stretched into the square, the boundary lies across its middle.
    QImage artwork = filled({300, 200}, Qt::red);
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            artwork.setPixelColor(x, y, Qt::blue);
    const std::optional<QImage> tile = DockTileRenderer::render(artwork);
    ASSERT_TRUE(tile);
    // The side is given in points and doubled in pixels, as the side of 64 below gives 128.
    EXPECT_EQ(tile->size(), QSize(512, 512));
    EXPECT_EQ(tile->devicePixelRatio(), 2);
    const QImage pixels = tile->convertToFormat(QImage::Format_ARGB32);
    // The square spans 0.8 of the side, from pixel 51 to 461.
    EXPECT_EQ(pixels.pixelColor(256, 240), QColor(Qt::red));
    // Row 272 is 16 pixels below the middle at 256, as row 240 is 16 above it, so neither sample
    // touches blending at the boundary.
    EXPECT_EQ(pixels.pixelColor(256, 272), QColor(Qt::blue));
    EXPECT_EQ(pixels.pixelColor(56, 200), QColor(Qt::red)) << "the artwork's left edge is kept: not cropped";
    // Three pixels inside the square's corner at 51, a spot that only the rounding can leave
    // uncovered.
    EXPECT_LT(pixels.pixelColor(54, 54).alpha(), 128) << "a rounded corner";
    EXPECT_EQ(pixels.pixelColor(5, 5).alpha(), 0);
    // Both rows lie about four pixels outside the square, so a shadow that was not shifted would
    // give nearly equal alphas.
    EXPECT_GT(pixels.pixelColor(256, 47).alpha(), pixels.pixelColor(256, 465).alpha() + 5)
        << "the shadow, lifted: more of it above the square than below";

    const std::optional<QImage> placeholder = DockTileRenderer::renderPlaceholder();
    ASSERT_TRUE(placeholder);
    const QImage note = placeholder->convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(note.size(), QSize(512, 512));
    EXPECT_EQ(note.pixelColor(100, 100), QColor(Qt::black));
    // White at 0.4 over black is 0.4 × 255 = 102, hence the window of 91 to 109. Counting pixels
    // over a region asks for a note of some size without fixing its outline.
    int faint = 0;
    for (int y = 150; y < 360; ++y)
        for (int x = 150; x < 360; ++x)
            faint += note.pixelColor(x, y).red() > 90 && note.pixelColor(x, y).red() < 110;
    EXPECT_GT(faint, 1000) << "a note in white at 0.4 over black";

    EXPECT_EQ(DockTileRenderer::render(artwork, 64)->size(), QSize(128, 128));
    // No image comes back for a side that is zero, negative, not finite or far too large to
    // allocate.
    for (const double side : {0.0, -5.0, static_cast<double>(NAN), static_cast<double>(INFINITY), 1e9})
        EXPECT_FALSE(DockTileRenderer::renderPlaceholder(side)) << side;
}

// 0.35 s at 30 frames a second makes 10.5, and ten frames come out. The last opacity is 1, so a
// fade ends on the new picture alone.
TEST(DockTileCrossfade, CountsItsFramesFromTheDurationAndTheRate) {
    EXPECT_THAT(
        DockTileCrossfade::frames(0.35, 30),
        testing::Pointwise(testing::DoubleNear(1e-12), {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}));
    // A duration of 0.3 frames still yields one, or the new picture would never appear.
    EXPECT_THAT(DockTileCrossfade::frames(0.01, 30), testing::ElementsAre(1.0));
    EXPECT_THAT(DockTileCrossfade::frames(-1, 30), testing::ElementsAre(1.0));
    EXPECT_THAT(DockTileCrossfade::frames(INFINITY, 30), testing::ElementsAre(1.0));
    EXPECT_THAT(DockTileCrossfade::frames(NAN, 30), testing::ElementsAre(1.0));
    // Both factors are finite, but their product overflows to infinity and ends in the single
    // frame too.
    EXPECT_THAT(DockTileCrossfade::frames(1e300, 1e300), testing::ElementsAre(1.0));
}

// Records each presented picture with the time since the start. The order of the members matters:
// the clock and the record are declared before the crossfade that uses them, so they are built
// first and destroyed last.
struct DockTileCrossfadeTest : testing::Test {
    ManualClock clock;
    const Instant start = clock.now();
    std::vector<std::pair<Duration, QImage>> presented;
    DockTileCrossfade crossfade{clock, [this](const QImage& image) {
                                    // Stored premultiplied, because middle reads the components as
                                    // they lie in memory.
                                    presented.emplace_back(
                                        clock.now() - start,
                                        image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
                                }};
    const QImage black = filled({8, 8}, Qt::black);
    const QImage white = filled({8, 8}, Qt::white);
    const QImage red = filled({8, 8}, Qt::red);
    const QImage blue = filled({8, 8}, Qt::blue);

    /// The middle of a presented frame, premultiplied, each component 0 to 255.
    [[nodiscard]] std::array<int, 4> middle(std::size_t frame) const {
        const QRgb pixel = presented.at(frame).second.pixel(4, 4);
        return {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
    }
};

TEST_F(DockTileCrossfadeTest, PresentsTheFirstPictureAtOnceAndFadesToTheNextInTenFrames) {
    crossfade.show(black);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(presented[0].first, 0s);
    EXPECT_EQ(clock.sleeperCount(), 0U) << "no timer for the first picture";

    // Moves the fade away from time zero, so its frames are due at 1 s plus thirtieths.
    clock.advance(1s);
    presented.clear();
    crossfade.show(white);
    EXPECT_TRUE(presented.empty());
    // Ten frames need only a third of a second; the rest of the time would reveal an eleventh.
    clock.advance(1s);
    ASSERT_EQ(presented.size(), 10U);
    for (std::size_t frame = 0; frame < presented.size(); ++frame) {
        const auto& [at, image] = presented[frame];
        // One thirtieth of a second apart, from the new picture on.
        EXPECT_NEAR(std::chrono::duration<double>(at).count(), 1 + static_cast<double>(frame + 1) / 30.0,
                    1e-6)
            << frame;
        // Black copied at 1 - a, white over it at a: white a, alpha 1 - a + a².
        const double a = static_cast<double>(frame + 1) / 10;
        // At a = 0.5 white is 127.5 and alpha 0.75 × 255 = 191.25. These names hide the fixture's
        // images inside the loop.
        const auto [red, green, blue, alpha] = middle(frame);
        EXPECT_NEAR(red, 255 * a, 2.0) << frame;
        EXPECT_EQ(green, red);
        EXPECT_NEAR(alpha, 255 * (1 - a + a * a), 2.0) << frame;
    }
    EXPECT_EQ(presented.back().second.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_FALSE(crossfade.isFading());
    EXPECT_EQ(clock.sleeperCount(), 0U);
    EXPECT_EQ(crossfade.displayed()->pixelColor(4, 4), QColor(Qt::white));
}

TEST_F(DockTileCrossfadeTest, RestartsFromTheInterruptedTargetAndPresentsAtOnceAfterStop) {
    crossfade.show(black);
    crossfade.show(white);
    // Frames fall due at 33.3, 66.7 and 100 ms; the fourth, at 133.3 ms, is still ahead.
    clock.advance(std::chrono::milliseconds(110));
    ASSERT_EQ(presented.size(), 4U) << "the first picture and three frames";
    crossfade.show(red);
    presented.clear();
    clock.advance(1s);
    // The first frame in numbers: white at 0.9 is 229.5; red at 0.1 keeps 0.9 of that, 206.55, and
    // adds 25.5 to red and alpha, 232.05.
    ASSERT_EQ(presented.size(), 10U) << "all ten steps again";
    // White copied at 0.9, red over it at 0.1: from white, not from the half-blended grey.
    EXPECT_THAT(middle(0), testing::ElementsAre(near(232), near(207), near(207), near(232)));
    EXPECT_EQ(presented.back().second.pixelColor(4, 4), QColor(Qt::red));

    crossfade.show(white);
    clock.advance(std::chrono::milliseconds(50));
    // Falls between the frames at 33.3 and 66.7 ms. Stopping also forgets the displayed picture,
    // so the next one counts as a first and needs no fade.
    crossfade.stop();
    EXPECT_FALSE(crossfade.displayed());
    presented.clear();
    clock.advance(1s);
    EXPECT_TRUE(presented.empty()) << "no frame after stop";
    crossfade.show(black);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(presented[0].second.pixelColor(4, 4), QColor(Qt::black));
}

TEST_F(DockTileCrossfadeTest, HalfwayFromOneOpaquePictureToAnotherIsThreeQuartersOpaque) {
    crossfade.show(red);
    crossfade.show(blue);
    clock.advance(1s);
    // Red at once, then ten frames towards blue: index 0 is red, and index n is the fade's nth
    // frame.
    ASSERT_EQ(presented.size(), 11U);
    // The fifth frame: red copied at 0.5, then blue over it at 0.5, premultiplied (0.25, 0, 0.5, 0.75).
    EXPECT_THAT(middle(5), testing::ElementsAre(near(64), 0, near(128), near(191)));
    EXPECT_THAT(middle(10), testing::ElementsAre(0, 0, 255, 255)) << "the last is the new picture";
}

TEST(DockTileCrossfade, EndsItsTimerWithItself) {
    ManualClock clock;
    int presented = 0;
    {
        DockTileCrossfade crossfade(clock, [&](const QImage&) { ++presented; });
        crossfade.show(filled({4, 4}, Qt::black));
        crossfade.show(filled({4, 4}, Qt::white));
        clock.advance(std::chrono::milliseconds(50));
    }
    // The crossfade is gone after black and one frame at 33.3 ms; a timer that outlived it would
    // call back during this second.
    clock.advance(1s);
    EXPECT_EQ(presented, 2);
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

} // namespace
} // namespace lyrewave::test
