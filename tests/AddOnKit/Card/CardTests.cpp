/*
 * Checks the card from its plain calculations up to a live window. Tables of cases cover the
 * marquee, the text clean-up, the slider's mapping and the progress row's timing. The other tests
 * mostly use CardFixture: a state goes into the PlayerModel, `sync` brings the view up to date,
 * and the widgets are read back, while mouse events and accessibility actions come back as
 * recorded calls. The fixture's model reads a clock that stands still until a test moves it, but
 * animations run in real time, so their ends are awaited with `waitUntil`.
 */
#include "AddOnKit/Card/DisplayText.h"
#include "AddOnKit/Card/GlassCardView.h"
#include "AddOnKit/Card/Marquee.h"
#include "AddOnKit/Card/PlayerView.h"
#include "tests/support/Portal/FakeSettingsPortal.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QMouseEvent>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(Marquee, ScrollsOnlyATextWiderThanItsFieldWithMotionAllowed) {
    // Reduced motion, text width, field width, expected result. Half a point too much still counts
    // as fitting, so a rounding difference starts no scrolling. A field of width 0 does not scroll
    // either.
    const std::tuple<bool, double, double, bool> cases[] = {{false, 200.6, 200, true},
                                                            {false, 200.5, 200, false},
                                                            {false, 300, 0, false},
                                                            {true, 300, 100, false}};
    for (const auto& [reduce, text, field, scrolls] : cases)
        EXPECT_EQ(Marquee::shouldScroll(reduce, text, field), scrolls) << text << " in " << field;
}

TEST(Marquee, RestsThenMovesAtConstantSpeedAndRunsRoundWithoutAJump) {
    // The text is 88 points wide. It rests for 2.5 s and then moves 32 points a second: at 3.5 s
    // it is 1 × 32 = 32 along, at 6.4 s 3.9 × 32 = 124.8. A round is 128 points, 40 more than the
    // text, so at 6.5 s the offset is back at 0. Negative, infinite and NaN times give 0.
    const std::pair<double, double> cases[] = {{0, 0},   {2.4, 0}, {3.5, 32},     {6.4, 124.8},
                                               {6.5, 0}, {-1, 0},  {infinity, 0}, {NAN, 0}};
    for (const auto& [elapsed, offset] : cases)
        EXPECT_NEAR(Marquee::offset(elapsed, 88), offset, 1e-9) << elapsed;
    // At 5 s a text of 88 points would be 80 along; a width that is not a number keeps the text at
    // rest instead.
    EXPECT_EQ(Marquee::offset(5, NAN), 0);
}

TEST(Marquee, PacesFramesAtSixtyASecondHoweverLateTheyAreDrawn) {
    // A timer that fires up to 6 ms late, in a pattern, never makes frames come more often than 60 a
    // second, nor lose pace; a stall of a second restarts the pace without a burst of frames.
    double due = 0;
    int frames = 0;
    std::vector<double> drawn;
    while (due < 10) {
        // The lateness runs through 0 to 6 ms and starts over, so neighbouring frames come
        // unevenly.
        const double late = (frames % 7) * 0.001;
        drawn.push_back(due + late);
        // The next frame is planned from when this one was due, not from when it was drawn.
        // Counting from the drawing would add about 3 ms to each frame and leave only some 508
        // frames in the ten seconds instead of 600.
        due = Marquee::nextFrame(due, due + late);
        ++frames;
    }
    EXPECT_EQ(frames, 600);
    // Frames sixty apart are due one second apart, and their lateness differs by 6 ms at most, so
    // 7 ms of slack is enough.
    for (std::size_t i = 60; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i] - drawn[i - 60], 1 - 0.007) << "60 frames within less than a second at " << i;

    // The frame due at 20 is drawn 1.5 s late. The next one is due at once, and the roughly 90
    // missed frames are dropped instead of being made up for.
    EXPECT_DOUBLE_EQ(Marquee::nextFrame(20, 21.5), 21.5);
    EXPECT_DOUBLE_EQ(Marquee::nextFrame(21.5, 21.5), 21.5 + Marquee::frameInterval);
}

TEST(Marquee, TakesTheDirectionOfTheFirstLetter) {
    // Digits and emoji have no direction and are passed over, and a text without any letter gives
    // no answer. The letter after the emoji lies beyond U+FFFF, so it is found only if its two
    // UTF-16 units are read as one character.
    const std::pair<std::u16string_view, std::optional<TextDirection>> cases[] = {
        {u"\u05E9\u05DC\u05D5\u05DD", TextDirection::rightToLeft},
        {u"123 \u0645\u0631\u062D\u0628\u0627", TextDirection::rightToLeft},
        {u"abc", TextDirection::leftToRight},
        {u"123 abc", TextDirection::leftToRight},
        {u"123", std::nullopt},
        {u"", std::nullopt},
        {u"\U0001F3B5 \U00010900", TextDirection::rightToLeft},
        // Alphabetic, though no letters: a Roman numeral, a combining mark.
        {u"\u2163 \u05D0", TextDirection::leftToRight},
        {u"\u0345\u05D0", TextDirection::leftToRight},
    };
    for (const auto& [text, direction] : cases)
        EXPECT_EQ(Marquee::layoutDirection(text), direction)
            << QString::fromStdU16String(std::u16string(text)).toStdString();
}

TEST(DisplayText, KeepsOneReadableLineOfPlainText) {
    // The literal is split after \x01 because the compiler would otherwise read the "be" of "bell"
    // as more hex digits. The control character becomes a space, just like the line break and the
    // tab.
    EXPECT_EQ(displayText("Line\nbreak\tand\x01"
                          "bell"),
              QStringLiteral("Line break and bell"));
    // Markup and entities come through as typed, so a title cannot format itself.
    EXPECT_EQ(displayText("<b>bold</b> &amp;"), QStringLiteral("<b>bold</b> &amp;"));
    // A byte that is not valid UTF-8 becomes the replacement character, and the rest of the text
    // is kept.
    EXPECT_EQ(displayText("\xFF"
                          "ok"),
              QStringLiteral("\uFFFDok"));
    const QString huge = displayText(std::string(100'000, 'x'));
    // The one extra unit is the ellipsis that marks the cut.
    EXPECT_EQ(huge.size(), longestDisplayText + 1);
    EXPECT_TRUE(huge.endsWith(u'\u2026'));
    // Emoji are two UTF-16 units: a cut never splits one.
    std::string emoji;
    for (int i = 0; i < 300; ++i)
        emoji += "\U0001F3B5";
    const QString cut = displayText(emoji);
    // The last unit is the ellipsis, so this is the end of the kept text; a high surrogate here
    // would be half an emoji. An uncut text would fail as well, as its second to last unit is a
    // high surrogate.
    EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate());
}

// Encodes a plain square as a real PNG. BadStatesLeaveTheLayoutAlone uses it for a tiny file to
// damage and for a very large valid cover.
[[nodiscard]] Bytes png(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

/// A card in a shown window, with actions that only count, and no desktop to ask about motion.
struct CardFixture : testing::Test {
    // The model's clock reads this field at each call, so a test lets time pass by assigning to
    // it.
    Date now = Date::now();
    PlayerModel model{[this] { return now; }};
    std::vector<std::string> calls;
    // Volumes are kept apart from `calls`, so the order between a volume and an "endVolume" is not
    // recorded.
    std::vector<int> volumes;
    QDBusConnection noBus{QStringLiteral("none")};
    ReducedMotion motion{Bus(noBus)};
    // Handed to the card in `SetUp`. Tests must not use it once they have reset the card.
    PlayerView* view = nullptr;
    // Declared last so that it is destroyed first: a card that goes in mid-drag still calls
    // `endVolume`, which writes to `calls` and needs the model.
    std::unique_ptr<GlassCardView> card;

    void SetUp() override {
        PlayerActions actions{
            .playPause = [this] { calls.emplace_back("playPause"); },
            .next = [this] { calls.emplace_back("next"); },
            .previous = [this] { calls.emplace_back("previous"); },
            .toggleLove = [this] { calls.emplace_back("toggleLove"); },
            .setVolume = [this](int volume) { volumes.push_back(volume); },
            .endVolume = [this] { calls.emplace_back("endVolume"); },
        };
        (void)model.apply(state());
        // The model already holds a track when the view is built, so tests start from a filled
        // card.
        view = new PlayerView(model, std::move(actions), motion);
        card = std::make_unique<GlassCardView>(view, motion);
        // Puts the card in place without the entrance. The events are then processed so that the
        // layout is settled before a test measures or clicks.
        card->showImmediately();
        card->show();
        QApplication::processEvents();
    }

    // A song at 0:30 of 3:20, stamped with the current `now`. After moving the clock, call it
    // again for a state with a fresh timestamp.
    [[nodiscard]] LyrewavePlayerState state(XPCPlayerState playerState = XPCPlayerState::paused) const {
        return {.track = XPCTrack{.title = "Song", .artist = "Band", .duration = 200.0},
                .playerState = playerState,
                .playerType = XPCPlayerType::appleMusic,
                .volume = 50,
                .playerPosition = 30,
                .timestamp = now};
    }

    // Sends the event straight to the widget without looking up what lies at that point, so
    // positions outside the widget reach it too, as they do in a real drag. On release the set of
    // held buttons is already empty.
    static void mouse(QWidget& widget, QEvent::Type type, QPointF at) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    static void click(QWidget& widget, QPointF at) {
        mouse(widget, QEvent::MouseButtonPress, at);
        mouse(widget, QEvent::MouseButtonRelease, at);
    }

    /// Counts the paint events of a widget.
    struct PaintCounter : QObject {
        int paints = 0;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
};

TEST_F(CardFixture, ButtonsActAnywhereInTheirHitArea) {
    // The points lie at or near the corners of the hit areas, far from the drawn symbols. In an
    // area of 64 by 54, (63, 53) is the last whole point, as counting starts at 0.
    click(view->loveButton(), {1, 1});
    click(view->previousButton(), {63, 53});
    click(view->playPauseButton(), {32, 27});
    click(view->nextButton(), {0, 0});
    EXPECT_THAT(calls, ElementsAre("toggleLove", "previous", "playPause", "next"));
    EXPECT_EQ(view->loveButton().size(), QSize(44, 44));
    EXPECT_EQ(view->playPauseButton().size(), QSize(64, 54));
    // The love area overhangs the card's content by 12 at the trailing edge and 10 above it.
    EXPECT_EQ(view->loveButton().geometry(), QRect(348, 10, 44, 44));
}

TEST_F(CardFixture, APressShowsItsHighlightAndLetsGo) {
    mouse(view->playPauseButton(), QEvent::MouseButtonPress, {10, 10});
    EXPECT_TRUE(view->playPauseButton().isAnimating());
    mouse(view->playPauseButton(), QEvent::MouseButtonRelease, {10, 10});
    // The highlight fades over time after the release, so its end has to be awaited.
    EXPECT_TRUE(waitUntil([&] { return !view->playPauseButton().isAnimating(); }));
}

TEST_F(CardFixture, LabelsFollowTheModelInTheAccessibilityTree) {
    const auto name = [](QWidget& widget) {
        return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(view->loveButton()), QStringLiteral("Love"));
    EXPECT_EQ(name(view->playPauseButton()), QStringLiteral("Play"));
    EXPECT_EQ(name(view->previousButton()), QStringLiteral("Previous Track"));
    EXPECT_EQ(name(view->nextButton()), QStringLiteral("Next Track"));
    // The model is changed directly and not through the buttons, so `calls` stays empty until the
    // accessible press below. `sync` brings the change to the widgets without waiting for the
    // event loop.
    model.toggleLove();
    model.togglePlayPause();
    view->sync();
    EXPECT_EQ(name(view->loveButton()), QStringLiteral("Remove Love"));
    EXPECT_EQ(name(view->playPauseButton()), QStringLiteral("Pause"));
    EXPECT_EQ(view->loveButton().symbol(), QStringLiteral("heart.fill"));
    EXPECT_TRUE(view->loveButton().isAnimating()) << "the heart bounces";

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&view->nextButton());
    ASSERT_TRUE(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The accessible press may take effect only after `doAction` has returned, so the call is
    // awaited.
    EXPECT_TRUE(waitUntil([&] { return !calls.empty(); }));
    EXPECT_THAT(calls, ElementsAre("next"));
}

TEST_F(CardFixture, TheSliderIsAnAdjustableVolume) {
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(&view->volumeSlider());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Volume"));
    // The percentage is written in the slider's locale; fixing it keeps the expected text
    // independent of the machine.
    view->volumeSlider().setLocale(QLocale(QLocale::English));
    model.setShownVolume(7);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("7%"));
    // Setting the shown volume sends nothing, so neither 7 nor 98 is among the recorded volumes. A
    // step is 5: 98 + 5 is held at 100, the second increase sends 100 again, and the decrease
    // gives 95.
    model.setShownVolume(98);
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    slider->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_THAT(volumes, ElementsAre(100, 100, 95));
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 95);
}

TEST_F(CardFixture, TextsAreReadAsOneElementEach) {
    const auto described = [](QWidget& widget) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&widget);
        return std::pair{element->role(), element->text(QAccessible::Name)};
    };
    EXPECT_EQ(described(view->titleText()), std::pair(QAccessible::StaticText, QStringLiteral("Song")));
    EXPECT_EQ(described(view->artistText()), std::pair(QAccessible::StaticText, QStringLiteral("Band")));
    // Elapsed and remaining time are read together: 200 - 30 = 170 s is 2:50. The sign before it
    // is a true minus, U+2212, not a hyphen.
    EXPECT_EQ(described(view->progressRow()),
              std::pair(QAccessible::StaticText, QStringLiteral("0:30, \u22122:50")));
}

TEST(VolumeSlider, MapsThePointerToAVolumeHeldAtTheEnds) {
    // Position, width, right to left, expected volume. 25 of 200 is 12.5 and rounds up to 13,
    // while 24.8 gives 12.4 and so 12. Right to left mirrors the result: 30 becomes 70. NaN counts
    // as the left edge. A width below 1 is taken as 1, so 0.3 of 0.5 gives 30 and not 60.
    const std::tuple<double, double, bool, int> cases[] = {
        {25, 200, false, 13},  {24.8, 200, false, 12}, {60, 200, false, 30},  {60, 200, true, 70},
        {-40, 200, false, 0},  {900, 200, false, 100}, {-40, 200, true, 100}, {NAN, 200, false, 0},
        {NAN, 200, true, 100}, {0, 1, false, 0},       {1, 1, false, 100},    {0.3, 0.5, false, 30},
    };
    for (const auto& [x, width, rightToLeft, volume] : cases)
        EXPECT_EQ(VolumeSlider::volumeAt(x, width, rightToLeft), volume) << x << " of " << width;
}

TEST_F(CardFixture, AClickOnTheSliderIsADragOfOneChange) {
    VolumeSlider& slider = view->volumeSlider();
    // The press alone already sets the volume, here to 30 at 30% of the width; the release only
    // ends the drag.
    click(slider, {slider.width() * 0.3, 12});
    EXPECT_THAT(volumes, ElementsAre(30));
    EXPECT_THAT(calls, ElementsAre("endVolume"));
    EXPECT_FALSE(model.isDraggingVolume().get());

    // The volume is already 30, so none is sent, but the end of the drag is still reported.
    click(slider, {slider.width() * 0.3, 12});
    EXPECT_THAT(volumes, ElementsAre(30)) << "the same value again is not sent";
    EXPECT_THAT(calls, ElementsAre("endVolume", "endVolume"));
}

TEST_F(CardFixture, ADragBeyondTheEndsHoldsThemAndSendsNoMore) {
    VolumeSlider& slider = view->volumeSlider();
    mouse(slider, QEvent::MouseButtonPress, {10, 12});
    EXPECT_TRUE(model.isDraggingVolume().get());
    // The first move reaches 0 and the second stays there; the third reaches 100 and the fourth
    // stays there. With the press that makes three volumes for five positions.
    for (const double x : {-50.0, -100.0, 2000.0, 3000.0})
        mouse(slider, QEvent::MouseMove, {x, 12});
    mouse(slider, QEvent::MouseButtonRelease, {3000, 12});
    EXPECT_THAT(volumes, ElementsAre(VolumeSlider::volumeAt(10, slider.width(), false), 0, 100));
    EXPECT_THAT(calls, ElementsAre("endVolume"));
}

TEST_F(CardFixture, AWindowThatClosesInMidDragEndsTheDrag) {
    mouse(view->volumeSlider(), QEvent::MouseButtonPress, {10, 12});
    ASSERT_TRUE(model.isDraggingVolume().get());
    // Closing the window ends the drag although no release arrives. Destroying the card afterwards
    // must not report the end a second time.
    card->close();
    EXPECT_FALSE(model.isDraggingVolume().get());
    EXPECT_THAT(calls, ElementsAre("endVolume"));
    card.reset();
    EXPECT_THAT(calls, ElementsAre("endVolume")) << "a drag ends once";

    // Volumes from outside are held off for a while after a drag. The clock moves by exactly that
    // time, and it has to move before `state()` is called, which stamps the new state with it.
    now = now + PlayerModel::volumeGraceTime;
    LyrewavePlayerState louder = state();
    louder.volume = 90;
    (void)model.apply(louder);
    EXPECT_EQ(model.volume().get(), 90) << "incoming volumes count again";
}

TEST_F(CardFixture, AWindowDestroyedInMidDragEndsTheDrag) {
    mouse(view->volumeSlider(), QEvent::MouseButtonPress, {10, 12});
    // Here no close comes first, so the destruction itself has to end the drag.
    card.reset();
    EXPECT_FALSE(model.isDraggingVolume().get());
    EXPECT_THAT(calls, ElementsAre("endVolume"));
    now = now + PlayerModel::volumeGraceTime;
    LyrewavePlayerState louder = state();
    louder.volume = 90;
    (void)model.apply(louder);
    EXPECT_EQ(model.volume().get(), 90) << "incoming volumes count again";
}

TEST_F(CardFixture, ASeekWhilePausedRedrawsTheProgressRow) {
    ProgressRow& row = view->progressRow();
    PaintCounter counter;
    row.installEventFilter(&counter);
    // Paints still pending from the setup are let through and the count is reset, so that only a
    // repaint caused by the seek is counted. There is no `sync` here: the row has to follow the
    // model by itself.
    QApplication::processEvents();
    counter.paints = 0;
    LyrewavePlayerState seeked = state();
    seeked.playerPosition = 150;
    (void)model.apply(seeked);
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(row.texts().first, QStringLiteral("2:30"));
}

TEST(ProgressRow, WaitsForTheNextVisibleChangeButNoLessThanATenthOfASecond) {
    struct Case {
        double elapsed;
        std::optional<double> duration;
        // Width of the bar in device pixels, so a screen at scale 2 has twice as many for the same
        // bar.
        double barPixels;
        double wait;
    };
    // The wait is the shortest time until a pixel or a shown second changes, held between 0.1 s
    // and 1 s in these cases. A 10 s track on 264 pixels grows by one every 0.04 s and is held at
    // 0.1. With 200.75 s, 170.75 remain and turn after 0.75 s, just before the next pixel at 0.76.
    // Without a duration only the elapsed second counts: from 30.25 to 31.
    const Case cases[] = {
        {30, 180, 264, 180.0 / 264}, // the fill grows by a pixel before a second passes
        {30, 180, 528, 180.0 / 528}, // twice as many pixels at scale 2
        {5, 10, 264, 0.1},           // a short track moves the fill more often than it may draw
        {30, 3600, 264, 1},          // a long one changes its seconds first
        {30, 200.75, 264, 0.75},     // the remaining time turns before the elapsed time
        {30.25, std::nullopt, 0, 0.75},
    };
    for (const auto& [elapsed, duration, pixels, wait] : cases)
        EXPECT_NEAR(ProgressRow::frameInterval(elapsed, duration, pixels), wait, 1e-9)
            << elapsed << " of " << duration.value_or(-1) << " on " << pixels;
}

TEST_F(CardFixture, AChangeRepaintsOnlyWhatShowsIt) {
    // Collects the areas that the view itself is asked to paint, in the view's own coordinates, in
    // which the artwork and the title are compared below.
    struct PaintedAreas : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } areas;
    // Animations left over from the setup would repaint areas that the change does not touch, so
    // the filter goes in only once they have ended.
    ASSERT_TRUE(waitUntil([&] { return !view->isAnimating() && !card->isAnimating(); }));
    view->installEventFilter(&areas);
    (void)model.apply(state(XPCPlayerState::playing));
    model.toggleLove();
    view->sync();
    ASSERT_TRUE(waitUntil([&] { return !view->isAnimating(); }));
    EXPECT_FALSE(areas.painted.isEmpty());
    EXPECT_FALSE(areas.painted.intersects(view->artworkRect().toAlignedRect())) << "the artwork is unchanged";
    EXPECT_FALSE(areas.painted.intersects(view->titleText().geometry())) << "so are the texts";
}

TEST_F(CardFixture, APausedCardPlansNoFrameAndAPlayingOneOnlyItsClock) {
    view->sync();
    ASSERT_TRUE(waitUntil([&] { return !view->isAnimating() && !card->isAnimating(); }));
    // Nothing moves on a paused card, so a running clock here would wake the program for no
    // visible change.
    EXPECT_FALSE(view->progressRow().isTicking());

    (void)model.apply(state(XPCPlayerState::playing));
    view->sync();
    EXPECT_TRUE(view->progressRow().isTicking());
    EXPECT_FALSE(view->titleText().isAnimating()) << "a title that fits stands still";

    card->hide();
    EXPECT_FALSE(view->progressRow().isTicking()) << "a hidden card has no clock";
}

TEST_F(CardFixture, AFrozenDateHoldsAPlayingRowAtThatDateUntilItIsLifted) {
    (void)model.apply(state(XPCPlayerState::playing));
    // The row takes this date in place of the model's clock, which has not moved: 30 + 95 = 125 s
    // is 2:05, and 75 s remain. Lifting the date starts the ticking again without a `sync`.
    view->setFrozenDate(now + 95);
    EXPECT_FALSE(view->progressRow().isTicking());
    EXPECT_EQ(view->progressRow().texts(), std::pair(QStringLiteral("2:05"), QStringLiteral("\u22121:15")));
    view->setFrozenDate(std::nullopt);
    EXPECT_TRUE(view->progressRow().isTicking());
}

TEST_F(CardFixture, ANewTrackFadesTitleAndArtistAfreshEvenWhereATextStaysTheSame) {
    struct Case {
        const char* title;
        const char* artist;
        std::optional<double> duration;
        // Holds for title and artist alike: in the first two cases one of them keeps its text and
        // still has to fade.
        bool fades;
    };
    // The fixture's track is "Song" by "Band", 200 s long; a new duration alone is the same track.
    const Case cases[] = {
        {"Other Song", "Band", 200.0, true},
        {"Song", "Other Band", 200.0, true},
        {"Song", "Band", 180.0, false},
    };
    for (const Case& change : cases) {
        (void)model.apply(state());
        // Each case starts again from the fixture's track. Going back to it may fade as well, so
        // that fade has to end before the change under test.
        view->sync();
        ASSERT_TRUE(
            waitUntil([&] { return !view->titleText().isAnimating() && !view->artistText().isAnimating(); }));

        LyrewavePlayerState next = state();
        next.track = XPCTrack{.title = change.title, .artist = change.artist, .duration = change.duration};
        (void)model.apply(next);
        view->sync();
        // Read right after `sync`, before any time passes in which a fade could end.
        EXPECT_EQ(view->titleText().isAnimating(), change.fades) << change.title << " by " << change.artist;
        EXPECT_EQ(view->artistText().isAnimating(), change.fades) << change.title << " by " << change.artist;
    }
}

TEST_F(CardFixture, AHiddenCardsMarqueeStandsStill) {
    // 150 wide letters are far broader than the field, so the title has to scroll.
    XPCTrack longTitle{.title = std::string(150, 'W'), .artist = "Band", .duration = 200.0};
    // The local name hides the fixture's method, hence the `this->`.
    LyrewavePlayerState state = this->state(XPCPlayerState::playing);
    state.track = longTitle;
    (void)model.apply(state);
    view->sync();
    EXPECT_TRUE(view->titleText().isScrolling());
    EXPECT_TRUE(view->titleText().isAnimating());
    // Hiding stops the animation and showing takes it up again, without a new state or a `sync` in
    // between.
    card->hide();
    EXPECT_FALSE(view->titleText().isAnimating());
    card->show();
    EXPECT_TRUE(view->titleText().isAnimating());
}

TEST_F(CardFixture, ReducedMotionStopsTheMarquee) {
    XPCTrack longTitle{.title = std::string(150, 'W'), .artist = "Band"};
    LyrewavePlayerState state = this->state();
    state.track = longTitle;
    (void)model.apply(state);
    view->sync();
    // Scrolling stops at once, but the fade to the new title still runs, so `isAnimating` turns
    // false only later.
    view->titleText().setReduceMotion(true);
    EXPECT_FALSE(view->titleText().isScrolling());
    EXPECT_TRUE(waitUntil([&] { return !view->titleText().isAnimating(); })) << "only the cross-fade ran";

    // A host's override stands in for the desktop's setting, through its changes, until it is lifted.
    view->setMarqueeReduceMotion(false);
    EXPECT_TRUE(view->titleText().isScrolling());
    view->setMarqueeReduceMotion(true);
    // The override wins, so this change shows no effect yet. It is remembered all the same: once
    // the override is lifted, the title scrolls by it.
    view->titleText().setReduceMotion(false);
    EXPECT_FALSE(view->titleText().isScrolling());
    view->setMarqueeReduceMotion(std::nullopt);
    EXPECT_TRUE(view->titleText().isScrolling());
}

TEST_F(CardFixture, BadStatesLeaveTheLayoutAlone) {
    const QRect title = view->titleText().geometry();
    const QRect artist = view->artistText().geometry();
    Bytes claim = png(1);
    // Bytes 16 to 19 of a PNG file hold its width, highest byte first. 0x000186A0 claims 100,000
    // pixels for a picture that holds one; the header's checksum is left as it was.
    claim[16] = 0, claim[17] = 1, claim[18] = 0x86, claim[19] = 0xA0;
    const std::vector<LyrewavePlayerState> bad = [&] {
        std::vector<LyrewavePlayerState> states;
        // One state is damaged step by step and copied at each stage, so later states keep earlier
        // damage: the artist of 100,000 line breaks stays in all five.
        LyrewavePlayerState s = state(XPCPlayerState::playing);
        s.track->title = std::string(100'000, 'A');
        s.track->artist = std::string(100'000, '\n');
        states.push_back(s);
        s.track->title = "\x01\x02\r\n\t\x7F\xC2\x85 <i>x</i>";
        s.track->artworkData = toBytes("garbage");
        states.push_back(s);
        s.track->artworkData = claim;
        s.track->duration = 1e300;
        s.playerPosition = 1e300;
        states.push_back(s);
        s.track->artworkData = png(4000);
        s.track->duration = NAN;
        s.playerPosition = -infinity;
        states.push_back(s);
        s.playerPosition = NAN;
        // A timestamp this far back makes the time passed since then enormous for a playing track.
        s.timestamp = Date::since1970(-1e300);
        states.push_back(s);
        return states;
    }();
    for (const LyrewavePlayerState& s : bad) {
        (void)model.apply(s);
        view->sync();
        // Grabbing paints the card at once, so the drawing code also meets the bad values, not
        // only the layout.
        const QImage image = card->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(view->titleText().geometry().height(), title.height());
        EXPECT_EQ(view->artistText().geometry(), artist);
        // 8,000 points is a loose bound, yet 100,000 letters laid out uncut would have to be under
        // 0.08 points wide to stay within it.
        EXPECT_LE(view->titleText().textWidth(), 200 * 40) << "the shown text is bounded";
        const auto [elapsed, remaining] = view->progressRow().texts();
        EXPECT_FALSE(elapsed.isEmpty());
        EXPECT_FALSE(remaining.isEmpty());
    }
}

TEST_F(CardFixture, TheGlassSitsFiftyTwoPointsInsideAndTheShadowTakesNoClicks) {
    // The margin of 52 lies on both sides: 400 + 2 × 52 = 504 and 222 + 2 × 52 = 326.
    EXPECT_EQ(card->size(), QSize(504, 326));
    EXPECT_EQ(card->glass().geometry(), QRect(52, 52, 400, 222));
    EXPECT_EQ(dynamic_cast<CardShadowView*>(card->childAt(10, 10)), nullptr) << "the shadow takes no click";
    EXPECT_EQ(card->childAt(60, 60), view) << "clicks on the card reach its content";
    // Coordinates are the window's, so the margin is added to the place within the card. The point
    // lies 10 to the right of the button's middle.
    EXPECT_EQ(card->childAt(52 + 200 + 10, 52 + 151), &view->playPauseButton());
}

TEST_F(CardFixture, AnEntranceSpringsAndFadesInUnlessMotionIsReduced) {
    // The fixture's card is already in place, so it has to leave completely before an entrance can
    // be seen. The log is cleared after that, so that the entrance line can only come from the
    // call under test.
    card->exit();
    ASSERT_TRUE(waitUntil([&] { return !card->isStageVisible(); }));
    clearLog();
    card->entrance();
    EXPECT_TRUE(card->isSpringing());
    EXPECT_TRUE(logged("entrance: window"));
    EXPECT_TRUE(waitUntil([&] { return !card->isAnimating(); }));
    EXPECT_TRUE(card->isShown());
    EXPECT_TRUE(card->isStageVisible());
}

TEST_F(CardFixture, AnEntranceDuringAnExitLeavesTheCardShown) {
    card->exit();
    EXPECT_FALSE(card->isShown());
    // The exit's fade is still running. `isShown` turned false at once with the exit, and the last
    // call decides where the card ends up.
    card->entrance();
    EXPECT_TRUE(waitUntil([&] { return !card->isAnimating(); }));
    EXPECT_TRUE(card->isShown());
    EXPECT_TRUE(card->isStageVisible());
}

TEST_F(CardFixture, AnExitInMidEntranceFadesWithoutStoppingTheSpring) {
    card->exit();
    ASSERT_TRUE(waitUntil([&] { return !card->isAnimating(); }));
    card->entrance();
    // Fade and spring are separate animations: the exit turns the fade round while the spring runs
    // to its end. `isAnimating` covers both, so the wait lasts until the slower one is done.
    card->exit();
    EXPECT_TRUE(card->isSpringing());
    EXPECT_TRUE(waitUntil([&] { return !card->isAnimating(); }));
    EXPECT_FALSE(card->isStageVisible());
}

TEST_F(CardFixture, AnExitOfAHiddenCardDoesNothing) {
    card->exit();
    ASSERT_TRUE(waitUntil([&] { return !card->isAnimating(); }));
    // The first exit may have left its line in the log; without clearing it the check below would
    // find that one.
    clearLog();
    card->exit();
    EXPECT_FALSE(logged("exit: window"));
    EXPECT_FALSE(card->isAnimating());
}

TEST(GlassCardView, WithReducedMotionOnlyFadesIn) {
    // Stands in for the desktop's settings on the session bus. It is declared first so that it is
    // still there for as long as `motion` exists.
    FakeSettingsPortal portal({{reducedMotionSetting, 1U}});
    const ReducedMotion motion(Bus::session());
    // The setting arrives over the bus after construction; an entrance begun before then would
    // still spring.
    ASSERT_TRUE(waitUntil([&] { return motion.isRequested(); }));
    GlassCardView card(new QWidget, motion);
    card.show();
    card.entrance();
    EXPECT_TRUE(logged("reduce motion true"));
    EXPECT_FALSE(card.isSpringing());
    EXPECT_TRUE(card.isAnimating()) << "the fade";
    EXPECT_TRUE(waitUntil([&] { return !card.isAnimating(); }));
    EXPECT_TRUE(card.isStageVisible());
}

TEST(GlassCardView, ANewCardIsHiddenUntilShown) {
    const QDBusConnection noBus(QStringLiteral("none"));
    const ReducedMotion motion{Bus(noBus)};
    // Construction alone leaves the stage hidden; it takes `entrance` or `showImmediately` to
    // bring it in, which is why the fixture calls the latter.
    GlassCardView card(new QWidget, motion);
    EXPECT_FALSE(card.isShown());
    EXPECT_FALSE(card.isStageVisible());
}

} // namespace
} // namespace lyrewave::test
