#include "AddOnRun.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "tests/Platform/Desktop/LockState/Service/LockService.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/Mpv/WavFile.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QDateTime>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>

// The card above the lock, fed by the stand-in main app from the user's real player: mpv on the tests' bus.

namespace lyrewave::test {
namespace {

const std::string playerInterface = "org.mpris.MediaPlayer2.Player";

std::string statusOf(const MpvPlayer& mpv) {
    return await(MprisPlayer(mpv.busName()).get(playerInterface, "PlaybackStatus")).text().value_or("");
}

std::string titleOf(const MpvPlayer& mpv) {
    const MprisValue metadata = await(MprisPlayer(mpv.busName()).get(playerInterface, "Metadata"));
    const MprisMap* map = metadata.map();
    const auto title = map ? map->find("xesam:title") : MprisMap::const_iterator();
    return map && title != map->end() ? title->second.text().value_or("") : "";
}

/// A desktop with a compositing manager, locked by i3lock, as the screen saver's stand-in announces, with
/// the add-on installed and two songs written.
struct LockedWithMpv {
    LockedWithMpv() {
        display.setBackground(QColor(24, 48, 96));
        // As on most desktops, a compositing manager shows the card's glass and shadow.
        compositor.emplace(
            std::vector<std::string>{"picom", "--config", "/dev/null", "--backend", "xrender"});
        if (!waitUntil([&] { return display.isComposited(); }))
            throw std::runtime_error("picom did not start: " + compositor->errors());
        locker.emplace(std::vector<std::string>{"i3lock", "--nofork", "--color", "2b4162"});
        if (!waitUntil([&] { return display.isInputGrabbed(); }))
            throw std::runtime_error("i3lock did not lock: " + locker->errors());
        installAddOn();
        writeWav(first, {"Morning Tide", "The Quiet Ones", "Shorelines", "Ambient"}, 40);
        writeWav(second, {"Lanterns Over Water", "Paper Boats", "Harbour", "Folk"}, 40);
    }

    VirtualDisplay display;
    std::optional<ChildProcess> compositor;
    std::optional<ChildProcess> locker;
    LockService screenSaver{"freedesktop"};
    Path first = scratchFolder() / "first.wav";
    Path second = scratchFolder() / "second.wav";
};

double volumeOf(const MpvPlayer& mpv) {
    return await(MprisPlayer(mpv.busName()).get(playerInterface, "Volume")).number().value_or(-1);
}

bool isBright(QColor colour) {
    return std::min({colour.red(), colour.green(), colour.blue()}) > 200;
}

/// The volume that the card's slider shows, in percent: how far its bright fill reaches along the track.
int sliderValue(const VirtualDisplay& display, const CardOnScreen& card) {
    const QPoint start = card.at(CardOnScreen::volumeStart);
    const int length = CardOnScreen::volumeEnd.x() - CardOnScreen::volumeStart.x();
    const QImage row = display.screenshot({start, QSize(length + 1, 1)});
    int filled = 0;
    for (int x = 0; x <= length; ++x)
        if (isBright(row.pixelColor(x, 0)))
            filled = x;
    return static_cast<int>(std::lround(100.0 * filled / length));
}

/// Saves the screen where `LYREWAVE_TEST_PICTURES` names a folder, for a person to look at.
void keepPicture(const VirtualDisplay& display, std::string_view name) {
    if (const char* folder = std::getenv("LYREWAVE_TEST_PICTURES"))
        display.screenshot().save(
            QString::fromStdString((Path(folder) / (std::string(name) + ".png")).string()));
}

/// What the area shows once it has stopped changing, as the card's text does between its fades.
QImage steadyPicture(const VirtualDisplay& display, QRect area) {
    QImage before = display.screenshot(area);
    for (;;) {
        std::ignore = waitUntil([] { return false; }, 100ms);
        QImage now = display.screenshot(area);
        if (now == before)
            return now;
        before = std::move(now);
    }
}

/// Whether the condition holds at every look for the whole time.
bool holdsFor(const std::function<bool()>& condition, Duration time) {
    const auto end = std::chrono::steady_clock::now() + time;
    bool holds = true;
    std::ignore = waitUntil(
        [&] {
            holds = holds && condition();
            return !holds || std::chrono::steady_clock::now() >= end;
        },
        time + 5s);
    return holds;
}

/// Lets go, as a person does, once the card shows where the pointer has gone.
void drag(const VirtualDisplay& display, QPoint from, QPoint to, const std::function<bool()>& followed) {
    display.movePointer(from);
    display.pressButton();
    for (int step = 1; step <= 8; ++step)
        display.movePointer(from + (to - from) * step / 8);
    EXPECT_TRUE(waitUntil(followed));
    display.releaseButton();
}

TEST(PlayersEndToEnd, TheCardFollowsThePlayersVolumeAndTheOneThatPlaysUntilNoneRuns) {
    LockedWithMpv desk;
    std::optional<MpvPlayer> first(std::in_place, std::vector<Path>{desk.first});
    SampleHost host({"--players"});
    ASSERT_TRUE(host.waitFor("state 2 Morning Tide")) << host.process.errors();
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked()) << addOn.process.errors();
    const CardOnScreen card;
    desk.screenSaver.say("lock");
    ASSERT_TRUE(waitUntil([&] { return card.isShown(desk.display); })) << addOn.process.errors();
    ASSERT_TRUE(waitUntil([&] { return sliderValue(desk.display, card) == 100; }))
        << sliderValue(desk.display, card);

    // A drag to a quarter: mpv takes it, and the card keeps showing it after its next reads of the host.
    const QPoint start = card.at(CardOnScreen::volumeStart);
    const int length = CardOnScreen::volumeEnd.x() - CardOnScreen::volumeStart.x();
    const auto nearQuarter = [&] { return std::abs(sliderValue(desk.display, card) - 25) <= 2; };
    drag(desk.display, start + QPoint(length * 3 / 4, 0), start + QPoint(length / 4, 0), nearQuarter);
    ASSERT_TRUE(waitUntil([] { return logged("volume: drag ended at"); }));
    EXPECT_TRUE(waitUntil([&] { return std::abs(volumeOf(*first) - 0.25) < 0.02; })) << volumeOf(*first);
    EXPECT_TRUE(waitUntil(nearQuarter)) << sliderValue(desk.display, card);
    EXPECT_TRUE(holdsFor(nearQuarter, 5s)) << "the slider went back to " << sliderValue(desk.display, card);
    keepPicture(desk.display, "1-volume-dragged");

    // The volume set in mpv itself.
    await(MprisPlayer(first->busName()).set(playerInterface, "Volume", MprisValue(0.6)));
    EXPECT_TRUE(waitUntil([&] { return std::abs(sliderValue(desk.display, card) - 60) <= 2; }))
        << sliderValue(desk.display, card);
    EXPECT_TRUE(host.waitFor("player volume 60"));
    keepPicture(desk.display, "2-volume-set-in-mpv");

    // A second mpv that starts playing while the first is paused takes the card.
    await(MprisPlayer(first->busName()).call(playerInterface, "Pause"));
    ASSERT_TRUE(host.waitFor("state 3 Morning Tide"));
    const QRect titleArea(card.frame().topLeft() + QPoint(16, 16), QSize(340, 80));
    const QImage firstTitle = desk.display.screenshot(titleArea);
    std::optional<MpvPlayer> second(std::in_place, std::vector<Path>{desk.second});
    ASSERT_NE(second->busName(), first->busName());
    EXPECT_TRUE(host.waitFor("state 2 Lanterns Over Water")) << host.process.output();
    EXPECT_TRUE(waitUntil([&] { return steadyPicture(desk.display, titleArea) != firstTitle; }));
    keepPicture(desk.display, "3-second-mpv-plays");
    // The card's buttons now drive the second one.
    desk.display.click(card.at(CardOnScreen::playPause));
    EXPECT_TRUE(waitUntil([&] { return statusOf(*second) == "Paused"; }));
    EXPECT_EQ(statusOf(*first), "Paused");

    // Killed, the second gives the card back to the first, which is paused; with the first killed too no
    // card shows.
    const auto killed = [](std::optional<MpvPlayer>& mpv) {
        mpv->process().signal(SIGKILL);
        mpv->process().wait();
        mpv.reset();
        return std::chrono::steady_clock::now();
    };
    const std::size_t firstStates = host.count("state 3 Morning Tide");
    auto at = killed(second);
    EXPECT_TRUE(host.waitFor("state 3 Morning Tide", firstStates + 1)) << host.process.output();
    EXPECT_TRUE(waitUntil([&] { return desk.display.screenshot(titleArea) == firstTitle; }, 1s))
        << "the first mpv's track is on the card within a second";
    EXPECT_TRUE(card.isShown(desk.display));
    keepPicture(desk.display, "4-second-mpv-killed");
    at = killed(first);
    EXPECT_TRUE(waitUntil([&] { return !card.isShown(desk.display); }, 1s))
        << "the card is still there after a second";
    std::printf("the card was gone %.0f ms after mpv was killed\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count());
    EXPECT_TRUE(host.waitFor("state 1 -"));
    std::ignore = steadyPicture(desk.display, card.frame());
    keepPicture(desk.display, "5-no-mpv");
    EXPECT_TRUE(addOn.process.isRunning());
    EXPECT_TRUE(host.process.isRunning());
    EXPECT_EQ(host.count("state 2 -"), 0U) << "a player that plays showed without its track";
}

TEST(PlayersEndToEnd, TheCardShowsAndDrivesTheRealPlayer) {
    VirtualDisplay display;
    display.setBackground(QColor(24, 48, 96));
    LockService screenSaver{"freedesktop"};
    installAddOn();
    const Path first = scratchFolder() / "first.wav";
    const Path second = scratchFolder() / "second.wav";
    writeWav(first, {"Morning Tide", "The Quiet Ones", "Shorelines", "Ambient"}, 40);
    writeWav(second, {"Lanterns Over Water", "Paper Boats", "Harbour", "Folk"}, 40);
    MpvPlayer mpv({first, second});

    SampleHost host({"--players"});
    ASSERT_TRUE(host.waitFor("state 2 Morning Tide")) << host.process.errors();
    AddOn addOn;
    ASSERT_TRUE(addOn.waitUntilLinked()) << addOn.process.errors();
    const CardOnScreen card;
    screenSaver.say("lock");
    ASSERT_TRUE(waitUntil([&] { return card.isShown(display); })) << addOn.process.errors();
    const QRect titleArea(card.frame().topLeft() + QPoint(16, 16), QSize(340, 80));
    const QImage firstTitle = display.screenshot(titleArea);

    display.click(card.at(CardOnScreen::next));
    ASSERT_TRUE(host.waitFor("action nextTrack"));
    EXPECT_TRUE(waitUntil([&] { return titleOf(mpv) == "Lanterns Over Water"; })) << "mpv moved on";
    ASSERT_TRUE(host.waitFor("state 2 Lanterns Over Water"));
    EXPECT_TRUE(waitUntil([&] { return display.screenshot(titleArea) != firstTitle; }))
        << "the card followed";
    EXPECT_EQ(host.count("action nextTrack"), 1u);

    // From the moment mpv announces the pause on the bus, as this process hears it, to the card.
    double announced = -1;
    bool isFollowing = false;
    const Subscription hearing =
        MprisPlayer(mpv.busName())
            .observe(playerInterface,
                     {.onOwner = [&](const std::string& owner) { isFollowing = !owner.empty(); },
                      .onChange =
                          [&](const MprisChange& change) {
                              const auto status = change.changed.find("PlaybackStatus");
                              if (announced < 0 && status != change.changed.end() &&
                                  status->second.text() == "Paused")
                                  announced = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000;
                          }});
    ASSERT_TRUE(waitUntil([&] { return isFollowing; }));
    await(MprisPlayer(mpv.busName()).call(playerInterface, "Pause"));
    ASSERT_TRUE(waitUntil([&] { return announced > 0 && logged("not playing (paused)"); }));
    const double reached = loggedAt("not playing (paused)") - announced;
    std::printf("pause reached the card %.0f ms after mpv announced it\n", reached * 1000);
    EXPECT_LT(reached, 0.1);
    EXPECT_EQ(statusOf(mpv), "Paused");
}

} // namespace
} // namespace lyrewave::test
