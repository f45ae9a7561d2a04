/*
 * Tests the player clients and their helpers as values, without a real player. Placeholder and
 * live clients are called one closure at a time, and the Apple Music client also runs against a
 * script table and a bundle made by the test. Position text and volume steps are checked by tables
 * of input and expected result. The volume writer runs on a manual clock against a fake volume, so
 * the test decides when a write ends, what is read back and when a pause is over.
 */
#include "LyrewaveKit/Player/Clients/AppleMusicClient.h"
#include "LyrewaveKit/Player/Clients/ClientTasks.h"
#include "LyrewaveKit/Player/Clients/MusicPlayerClient.h"
#include "LyrewaveKit/Player/Clients/MusicPlayerError.h"
#include "LyrewaveKit/Player/Clients/SpotifyClient.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeActor.h"
#include "LyrewaveKit/Player/MusicBridge/MusicBridgeError.h"
#include "LyrewaveKit/Player/VolumeWriter/VolumeStep.h"
#include "LyrewaveKit/Player/VolumeWriter/VolumeWriter.h"
#include "Platform/Async/ManualClock.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

// The placeholder logs the call and then gives a neutral answer. addToLibrary throws instead, so
// that a caller can't take it for a success.
TEST(MusicPlayerClientPlaceholder, AnswersAsWithoutAPlayerAndReportsEveryCall) {
    const MusicPlayerClient client = MusicPlayerClient::placeholder();
    EXPECT_EQ(await(client.volume()), 50);
    EXPECT_EQ(await(client.playerState()), PlayerState::unknown);
    EXPECT_EQ(await(client.capabilities()), PlayerCapabilities::appleMusic);
    EXPECT_EQ(await(client.verifiedTrackArtworkLookupFor("x")), PlayerArtworkLookupResult::failed());
    EXPECT_TRUE(await(client.runningPlayers()).empty());
    // An endless stream would hang a test that loops over it, so the placeholder's stream ends on
    // the first next().
    auto tracks = client.trackChanges();
    EXPECT_EQ(await(tracks.next()), std::nullopt) << "finished at once";
    EXPECT_THROW(await(client.addToLibrary()), UnimplementedError);
    std::ignore = await(client.volume());
    // Two calls to volume were made, at the top and just above, and each is logged, not only the
    // first.
    EXPECT_EQ(logCount("Unimplemented: 'MusicPlayerClient.volume'"), 2u);
    EXPECT_TRUE(logged("Unimplemented: 'MusicPlayerClient.addToLibrary'"));

    // The client is a value whose closures can be replaced one by one. The copy's new currentTrack
    // is called without a report, while its other members stay the placeholder's.
    MusicPlayerClient replaced = client;
    replaced.currentTrack = []() -> Task<std::optional<Track>> { co_return std::nullopt; };
    EXPECT_EQ(await(replaced.currentTrack()), std::nullopt);
    EXPECT_FALSE(logged("Unimplemented: 'MusicPlayerClient.currentTrack'"));

    EXPECT_EQ(await(AppleMusicClient::placeholder().volume()), 50);
    EXPECT_EQ(await(AppleMusicClient::placeholder().libraryTrackArtworkLookup("x")),
              PlayerArtworkLookupResult::failed());
    EXPECT_EQ(await(SpotifyClient::placeholder().spotifyURL()), std::nullopt);
    EXPECT_TRUE(logged("Unimplemented: 'SpotifyClient.spotifyURL'"));
    clearLog();

    EXPECT_STREQ(MusicPlayerError(MusicPlayerError::Case::noPlayer).what(), "No music player is available");
    EXPECT_STREQ(MusicPlayerError(MusicPlayerError::Case::notSupported).what(),
                 "This feature is not supported by the current player");
    EXPECT_STREQ(MusicPlayerError(MusicPlayerError::Case::playerNotRunning).what(),
                 "The music player is not running");
}

// Gives the same neutral values as the placeholder, but from the live client, so addToLibrary
// fails with the domain's own noPlayer error.
TEST(MusicPlayerClientLive, WithoutAPlayerAnswersNeutrallyAndAddsNothing) {
    const MusicPlayerClient client = dependency<MusicPlayerClientKey>();
    EXPECT_EQ(await(client.volume()), 50);
    EXPECT_EQ(await(client.playerPosition()), 0);
    EXPECT_EQ(await(client.repeatMode()), std::nullopt);
    EXPECT_EQ(await(client.capabilities()), PlayerCapabilities::appleMusic);
    EXPECT_EQ(await(client.verifiedTrackArtworkLookup("x")), PlayerArtworkLookupResult::failed());
    // EXPECT_THROW would check only the type; the error is caught here to look at its case as
    // well.
    try {
        await(client.addToLibrary());
        ADD_FAILURE();
    } catch (const MusicPlayerError& error) {
        EXPECT_EQ(error.errorCase(), MusicPlayerError::Case::noPlayer);
    }
}

/// A Music player whose "add-to-library" fails, answers nothing, or answers what the test says.
enum class LibraryRun { fails, answersNothing };
// The answer is captured by value, so the table can outlive this call and give the same answer on
// each run.
std::shared_ptr<const ScriptTable> library(std::variant<LibraryRun, ScriptReply> answer) {
    return std::make_shared<const ScriptTable>(
        "Music", std::vector<ScriptTable::Verb>{
                     {"add-to-library", [answer](const ScriptCommand&) -> std::optional<ScriptReply> {
                          if (const auto* reply = std::get_if<ScriptReply>(&answer))
                              return *reply;
                          // std::get can't throw here: a ScriptReply has been returned above,
                          // which leaves LibraryRun as the only alternative.
                          if (std::get<LibraryRun>(answer) == LibraryRun::fails)
                              throw ScriptError(-1728, "no track");
                          return std::nullopt;
                      }}});
}

TEST(AddToLibrary, FailsWhenItsScriptIsMissingOrFailsAndSucceedsOnAnEmptyOrNoReply) {
    // The file is there only to make the folder exist, so that the bundle opens but holds no
    // script.
    writeFile(scratchFolder() / "empty/.keep", "");
    const auto empty = Bundle::at(scratchFolder() / "empty");
    // The script's text names the table and the verb, which is how the run reaches the handler
    // made by library().
    writeFile(scratchFolder() / "scripts/music_addToLibrary.scpt", "mpris Music add-to-library\n");
    const auto scripts = Bundle::at(scratchFolder() / "scripts");
    ASSERT_TRUE(scripts);
    // Returns the error's message, or std::nullopt on success. Any other type of exception leaves
    // the lambda and fails the test.
    const auto attempt = [](std::shared_ptr<const ScriptTable> table,
                            const Bundle& bundle) -> std::optional<std::string> {
        try {
            await(AppleMusicClient::live(MusicBridgeActor::make(std::move(table), bundle)).addToLibrary());
            return std::nullopt;
        } catch (const MusicBridgeError& error) {
            return error.message();
        }
    };
    ASSERT_TRUE(empty);
    // The table would answer with an empty text, which counts as success, so only the missing
    // script can cause this failure.
    EXPECT_TRUE(attempt(library(ScriptReply{std::string()}), *empty)) << "missing script";
    EXPECT_TRUE(attempt(library(LibraryRun::fails), *scripts)) << "failed run";
    // A text that isn't empty is the script's own account of what went wrong and becomes the
    // error's message.
    EXPECT_EQ(attempt(library(ScriptReply{std::string("Not added")}), *scripts), "Not added");
    EXPECT_EQ(attempt(library(ScriptReply{std::string()}), *scripts), std::nullopt);
    EXPECT_EQ(attempt(library(LibraryRun::answersNothing), *scripts), std::nullopt)
        << "a run that succeeds without a reply has added the track";
    EXPECT_EQ(attempt(library(ScriptReply{std::int32_t{1}}), *scripts), std::nullopt)
        << "a reply without text";
}

TEST(PositionText, IsTheShortestDecimalThatReadsBackAlwaysWithAFractionalPart) {
    // No exponent may appear, whatever the size: 1e-7 is written out in full, where a fixed six
    // decimals would give 0.000000. Whole numbers get ".0", so 120 becomes "120.0".
    const std::pair<double, std::string_view> cases[] = {
        {93.5, "93.5"},
        {0, "0.0"},
        {120, "120.0"},
        {100000, "100000.0"},
        {0.1, "0.1"},
        {1e-7, "0.0000001"},
        {1e20, "100000000000000000000.0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ClientTasks::positionText(seconds), text) << seconds;
}

TEST(VolumeStep, MovesToTheNextTenInEitherDirection) {
    // Each row is current, down, up. Down goes to the ten strictly below, 51 to 50 and 50 to 40,
    // with 0 as the floor. Up passes over a ten that is one away, so 45 goes to 50 but 49 to 60,
    // and it ends at 100, even from 150. The last row would overflow if the step were added in 32
    // bits.
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
        {0, 0, 10},
        {5, 0, 10},
        {9, 0, 20},
        {10, 0, 20},
        {45, 40, 50},
        {49, 40, 60},
        {50, 40, 60},
        {51, 50, 60},
        {95, 90, 100},
        {99, 90, 100},
        {100, 90, 100},
        {150, 140, 100},
        {std::int64_t{2147483647}, 2147483640, 100},
    };
    for (const auto& [current, down, up] : cases) {
        // The second argument is the direction: 0 is down and 1 is up.
        EXPECT_EQ(VolumeStep::next(current, 0), down) << current;
        EXPECT_EQ(VolumeStep::next(current, 1), up) << current;
    }
}

/// A player's volume that a test reads back as it likes.
struct FakeVolume {
    // In order of writing, newest last. Reading back needs at least one entry, since it takes the
    // last one.
    std::vector<std::int64_t> written;
    // Maps the last written value to the one read back; by default the player reports just what it
    // was told.
    std::function<std::int64_t(std::int64_t)> reportsFor = [](std::int64_t volume) { return volume; };
    // When set, the next write waits for it, which keeps that write in flight while the test sets
    // more values.
    std::optional<Continuation<>> holdWrite;
};

// The pointer is taken by value, so the coroutine's frame keeps the volume alive while it is
// suspended.
Task<> writeTo(std::shared_ptr<FakeVolume> volume, std::int64_t value) {
    // Recorded before the wait, so the test can see that a held write has begun.
    volume->written.push_back(value);
    // exchange empties the field, so one write is held and those after it go straight through.
    if (const auto hold = std::exchange(volume->holdWrite, std::nullopt))
        co_await *hold;
}

TEST(VolumeWriter, CoalescesWritesAndWritesAgainUntilTheReadBackAgrees) {
    ManualClock clock;
    const auto volume = std::make_shared<FakeVolume>();
    const auto writer =
        VolumeWriter::make([volume](std::int64_t value) { return writeTo(volume, value); },
                           [volume]() -> Task<std::int64_t> {
                               // A coroutine copies its parameters into its frame, but captures
                               // stay in the lambda object. Passing the pointer as a parameter to
                               // a lambda without captures keeps it valid after a suspension.
                               return [](std::shared_ptr<FakeVolume> v) -> Task<std::int64_t> {
                                   co_return v->reportsFor(v->written.back());
                               }(volume);
                           },
                           clock);
    const Continuation<> firstWrite;
    volume->holdWrite = firstWrite;
    writer->set(10);
    // The first write must be under way before the next values are set; otherwise 10 could be
    // replaced before it was written.
    ASSERT_TRUE(waitUntil([&] { return volume->written.size() == 1; }));
    writer->set(20);
    writer->set(150);
    // Only the newest waiting value is written next: 150 has replaced 20 and is limited to 100.
    firstWrite.resume();
    await(writer->settle());
    EXPECT_EQ(volume->written, (std::vector<std::int64_t>{10, 100})) << "20 never written, 150 clamped";

    volume->written.clear();
    // A read-back of 49 after 50 counts as agreement. If it didn't, settle would wait for a clock
    // that nobody advances here.
    volume->reportsFor = [](std::int64_t value) { return value - 1; };
    writer->set(50);
    await(writer->settle());
    EXPECT_EQ(volume->written, std::vector<std::int64_t>{50}) << "one less is the same";

    volume->written.clear();
    // From here the player reports 0 whatever is written. -5 is limited to 0 and agrees at once,
    // while 50 never will.
    volume->reportsFor = [](std::int64_t) { return std::int64_t{0}; };
    writer->set(-5);
    await(writer->settle());
    EXPECT_EQ(volume->written, std::vector<std::int64_t>{0});
    volume->written.clear();
    writer->set(50);
    // Started on the side and not awaited, since the writer sleeps on the manual clock and the
    // test has to go on and advance it.
    auto settled = spawn(mainExecutor(), [writer] { return writer->settle(); });
    for (int pause = 0; pause < 3; ++pause) {
        // The writer must be asleep before the clock moves, because a sleep that starts after the
        // advance would not be ended by it.
        ASSERT_TRUE(waitUntil([&] { return clock.sleeperCount() == 1; }));
        clock.advance(VolumeWriter::rewritePause);
    }
    // One first write and one after each of the three pauses make four, and then settle returns
    // although the values still differ.
    await(settled);
    EXPECT_EQ(volume->written, (std::vector<std::int64_t>{50, 50, 50, 50}))
        << "written four times, then given up";
}

} // namespace
} // namespace lyrewave::test
