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
#include <gtest/gtest.h>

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
