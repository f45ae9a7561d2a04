/*
 * Checks which running MPRIS player stands for Music, and when observers hear that the choice has
 * changed. The tests feed in playback and quit notes, then resolve a player type against the names
 * now running. The object under test remembers earlier notes and answers, so the order of the
 * calls is part of each test.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisPlayerNames.h"

#include <gtest/gtest.h>

#include <set>

namespace lyrewave::test {
namespace {

// The names sort as browser, mpv, second mpv, and the expected answers rest on that order wherever
// no player has played.
const std::string browser = "org.mpris.MediaPlayer2.chromium.instance4051";
const std::string mpv = "org.mpris.MediaPlayer2.mpv";
const std::string secondMpv = "org.mpris.MediaPlayer2.mpv.instance7";
const std::string spotify = "org.mpris.MediaPlayer2.spotify";
const std::string proxy = "org.mpris.MediaPlayer2.playerctld";

/// Each test begins with empty defaults.
Defaults emptyDomain(std::string_view name) {
    return *Defaults::domain(name);
}

TEST(MprisPlayerNames, MusicIsThePlayerThatPlaysAndAPausedOneKeepsTheRole) {
    // Each step changes the notes and the set of running names, then gives the answer expected
    // after it. Steps build on those before them, so moving one changes the meaning of the rest.
    struct Step {
        std::string_view what;
        std::function<void(MprisPlayerNames&, std::set<std::string>&)> apply;
        std::optional<std::string> music;
    };
    const auto playing = [](const std::string& name, bool isPlaying) {
        return [name, isPlaying](MprisPlayerNames& names, std::set<std::string>& running) {
            running.insert(name);
            names.notePlayback(name, isPlaying);
        };
    };
    const auto quits = [](const std::string& name) {
        return [name](MprisPlayerNames& names, std::set<std::string>& running) {
            running.erase(name);
            names.noteQuit(name);
        };
    };
    // Starting to play takes the role, and pausing gives it up only to a player that is still
    // playing. When the browser pauses, mpv still plays and gets the role back; when mpv then
    // pauses, nobody plays and it stays. After a quit the role goes to the remaining player that
    // played last.
    const Step steps[] = {
        {"none runs", [](auto&, auto&) {}, std::nullopt},
        {"the proxy and Spotify never stand for Music", playing(proxy, true), std::nullopt},
        {"", playing(spotify, true), std::nullopt},
        {"a paused browser, the first sorted", playing(browser, false), browser},
        {"mpv comes paused", playing(mpv, false), browser},
        {"mpv plays", playing(mpv, true), mpv},
        {"the browser plays too, started last", playing(browser, true), browser},
        {"the browser pauses while mpv plays", playing(browser, false), mpv},
        {"mpv pauses and keeps the role", playing(mpv, false), mpv},
        {"a second mpv comes paused", playing(secondMpv, false), mpv},
        {"the second mpv plays", playing(secondMpv, true), secondMpv},
        {"and pauses, keeping the role", playing(secondMpv, false), secondMpv},
        {"it quits: mpv played last", quits(secondMpv), mpv},
        {"mpv quits", quits(mpv), browser},
        {"the browser quits", quits(browser), std::nullopt},
    };
    MprisPlayerNames names(emptyDomain("pl.brindlemoss.Lyrewave.NamesTest"));
    int told = 0;
    const Subscription choice = names.observeMusicChoice([&] { ++told; });
    std::optional<std::string> before;
    std::set<std::string> running;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the step, so the count covers both the note and the resolve, whichever of
        // them tells the observers. Losing the last player counts as a change too.
        const int toldBefore = told;
        step.apply(names, running);
        EXPECT_EQ(names.resolve(PlayerType::appleMusic, {running.begin(), running.end()}), step.music);
        EXPECT_EQ(told - toldBefore, step.music == before ? 0 : 1)
            << "observers hear of each new choice once";
        before = step.music;
    }
    // The last choice stays the one to open the player by.
    EXPECT_EQ(names.activationName(PlayerType::appleMusic), browser);
}

// The setting asks for mpv. The exact name wins while it runs, and otherwise a name with an
// instance suffix will do. If neither runs the answer is empty, although the browser is playing.
// Spotify's name is matched with a suffix in the same way.
TEST(MprisPlayerNames, ASettingNamesThePlayerWhateverPlays) {
    Defaults defaults = emptyDomain("pl.brindlemoss.Lyrewave.NamesSettingTest");
    defaults.set(MprisPlayerNames::appleMusicSetting.key, PropertyList(mpv));
    MprisPlayerNames names(defaults);
    int told = 0;
    const Subscription choice = names.observeMusicChoice([&] { ++told; });
    names.notePlayback(browser, true);
    names.notePlayback(secondMpv, true);
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {browser, secondMpv}), secondMpv);
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {browser, mpv, secondMpv}), mpv);
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {browser}), std::nullopt);
    EXPECT_EQ(names.resolve(PlayerType::spotify, {browser, spotify + ".instance9"}), spotify + ".instance9");
    // The answers above differ from one another, yet with a setting in force none of them is
    // announced.
    EXPECT_EQ(told, 0);
}

// The first call picks mpv by sort order. The second keeps it although the browser sorts earlier,
// and the third falls back to sort order because mpv is gone.
TEST(MprisPlayerNames, WithoutNotesTheFirstSortedIsKeptWhileItRuns) {
    MprisPlayerNames names(emptyDomain("pl.brindlemoss.Lyrewave.NamesPlainTest"));
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {mpv, secondMpv}), mpv);
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {browser, mpv, secondMpv}), mpv);
    EXPECT_EQ(names.resolve(PlayerType::appleMusic, {browser, secondMpv}), browser);
}

} // namespace
} // namespace lyrewave::test
