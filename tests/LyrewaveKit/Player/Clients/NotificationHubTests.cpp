/*
 * Checks that one notification hub shares its bus registration among its subscribers and gives it
 * up when the last one leaves. The number of match rules that the bus reports for this process
 * serves as the measure: it rises from the idle count with the first subscribers, stays put as
 * more come and go, and has to return to idle. A callback given to the hub decides whether a
 * player's notification is passed on, and real Pause and Play commands to mpv set the
 * notifications off.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"
#include "LyrewaveKit/Player/Notifications/PlayerNotificationHub.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Desktop/Mpris/MprisPlayer.h"
#include "PlayerTestSupport.h"
#include "tests/support/Mpv/MpvPlayer.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lyrewave::test {
namespace {

const std::string playerInterface = "org.mpris.MediaPlayer2.Player";

TEST(NotificationHub, RegistersOnceForAnyNumberOfSubscribersAndLeavesNoRuleBehind) {
    MpvPlayer mpv(twoSongs());
    const MprisPlayer mpris(mpv.busName());
    // Declared before the hub, whose callback refers to it.
    std::vector<std::pair<PlayerType, bool>> asked;
    const auto hub = PlayerNotificationHub::make(
        [&](PlayerType player, bool isPlaying) {
            asked.emplace_back(player, isPlaying);
            // The first is turned down, and reaches nobody.
            return asked.size() > 1;
        },
        MprisPlayerNames::shared());
    const int idle = matchRules();

    auto states = hub->playerStateChanges();
    auto tracks = hub->trackChanges();
    ASSERT_TRUE(waitUntil([&] { return matchRules() > idle; }));
    // Heard once the relays follow mpv: its changes come through.
    std::optional<PlayerState> state;
    // Commands sent before the relays listen go unheard, so the pair is repeated until the
    // callback has run, with up to 1 s of waiting per round.
    while (asked.empty()) {
        await(mpris.call(playerInterface, "Pause"));
        await(mpris.call(playerInterface, "Play"));
        std::ignore = waitUntil([&] { return !asked.empty(); }, 1s);
    }
    await(mpris.call(playerInterface, "Pause"));
    // The rounds above may have left other states queued, so the stream is read on until it
    // reports paused.
    do {
        state = await(states.next()).value_or(PlayerState::unknown);
    } while (state != PlayerState::paused);
    EXPECT_EQ(asked.front().first, PlayerType::appleMusic);
    const auto track = await(tracks.next());
    ASSERT_TRUE(track && *track);
    EXPECT_EQ((*track)->title, "First Song");

    const int registered = matchRules();
    {
        // Nine more besides the one held in tracks make ten track subscribers; all nine end with
        // this block, while the first stays.
        std::vector<AsyncStream<std::optional<Track>>> more;
        for (int index = 0; index < 9; ++index)
            more.push_back(hub->trackChanges());
        EXPECT_EQ(matchRules(), registered) << "ten subscribers, one registration";
    }
    EXPECT_EQ(matchRules(), registered) << "others still subscribe";
    // Putting a finished stream in place of each live one drops the old stream and with it its
    // subscription. Both have to go before the hub may stop observing.
    states = AsyncStream<PlayerState>::finished();
    tracks = AsyncStream<std::optional<Track>>::finished();
    EXPECT_TRUE(waitUntil([&] { return !hub->isObserving() && matchRules() == idle; }));

    // Subscriptions that start and end on many threads at once leave nothing registered.
    std::vector<std::thread> threads;
    // Four threads each subscribe and drop the stream at once, 50 times over, so 200 short
    // subscriptions overlap in changing order.
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                std::ignore = hub->trackChanges();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(hub->isObserving());
    // Whatever the main thread was asked to register and end, in order, has been done.
    await(runOn(mainExecutor(), [] {}));
    // The bus may count the removals a little later, so the number is polled.
    EXPECT_TRUE(waitUntil([&] { return matchRules() == idle; }));
}

} // namespace
} // namespace lyrewave::test
