/*
 * Checks that the script table of each player accepts its own sentences and verbs and refuses the
 * other player's. Sentences are compiled from source and compared as commands, and the script
 * files in the bundle's resources are loaded against the table of the player they belong to. A
 * table that lacks a verb therefore fails here instead of when a script is run.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/PlayerScripts.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Scripting/Script.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

// An empty result means that the source compiled. An error without a number gives 0, which keeps
// it apart from success.
std::optional<std::int64_t> compileError(const PlayerScripts& scripts, const std::string& source) {
    auto script = Script::fromSource(source);
    if (!script)
        throw std::runtime_error("no script");
    try {
        script->compile(scripts.table());
        return std::nullopt;
    } catch (const ScriptError& error) {
        return error.number().value_or(0);
    }
}

TEST(PlayerScripts, CompileTheSevenSentencesThatTheBridgesWriteEachForItsOwnPlayer) {
    const PlayerScripts music(PlayerType::appleMusic);
    const PlayerScripts spotify(PlayerType::spotify);
    // The argument's type is part of the command: a volume or rating is an integer, while a
    // position is floating-point, so "100000.0" has to arrive as 1e5.
    const std::tuple<const PlayerScripts&, std::string, ScriptCommand> forms[] = {
        {music,
         R"(tell application "Music" to set sound volume to 40)",
         {"Music", "set-sound-volume", {std::int64_t{40}}}},
        {music,
         R"(tell application "Music" to set rating of current track to 0)",
         {"Music", "set-rating", {std::int64_t{0}}}},
        {music,
         R"(tell application "Music" to set player position to 93.5)",
         {"Music", "set-player-position", {93.5}}},
        {music, R"(tell application "Music" to reveal current track)", {"Music", "reveal-current-track", {}}},
        {spotify,
         R"(tell application "Spotify" to set sound volume to 100)",
         {"Spotify", "set-sound-volume", {std::int64_t{100}}}},
        {spotify,
         R"(tell application "Spotify" to set player position to 100000.0)",
         {"Spotify", "set-player-position", {1e5}}},
        {spotify,
         R"(tell application "Spotify" to open location (get id of current track))",
         {"Spotify", "open-current-track", {}}},
    };
    for (const auto& [scripts, source, command] : forms) {
        auto script = Script::fromSource(source);
        ASSERT_TRUE(script);
        // Compiling against the player's table comes first, as the command is read from the
        // compiled script.
        script->compile(scripts.table());
        EXPECT_EQ(script->command(), command) << source;
    }

    // Besides sentences for the wrong player, the match is strict about form: a position written
    // as "1e+05" and a single space at the end are both syntax errors. Code that writes these
    // sentences must therefore print large positions without an exponent.
    const std::pair<const PlayerScripts&, std::string> others[] = {
        {music, R"(tell application "Spotify" to set sound volume to 5)"},
        {music, R"(tell application "Music" to open location (get id of current track))"},
        {spotify, R"(tell application "Spotify" to set rating of current track to 5)"},
        {spotify, R"(tell application "Spotify" to reveal current track)"},
        {spotify, R"(tell application "Finder" to set sound volume to 5)"},
        {music, R"(tell application "Music" to set player position to 1e+05)"},
        {music, R"(tell application "Music" to set sound volume to 5 )"},
    };
    for (const auto& [scripts, source] : others)
        EXPECT_EQ(compileError(scripts, source), ScriptErrorNumber::syntaxError) << source;
}

TEST(PlayerScripts, KnowEveryVerbOfTheShippedScriptsAndEachPlayersOwnOnly) {
    const PlayerScripts music(PlayerType::appleMusic);
    const PlayerScripts spotify(PlayerType::spotify);
    std::size_t loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Bundle::main().resourcesFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".scpt")
            continue;
        // A script whose name doesn't begin with "music_" is checked against Spotify's table, so a
        // new Music script needs that prefix.
        const PlayerScripts& scripts = name.starts_with("music_") ? music : spotify;
        EXPECT_NO_THROW(std::ignore = Script::load(entry.path(), scripts.table())) << name;
        ++loaded;
    }
    // Without the count, a folder with no scripts would pass, as the loop would check nothing. It
    // has to be changed whenever a script is added or removed.
    EXPECT_EQ(loaded, 32U) << "19 of Music's and 13 of Spotify's";

    EXPECT_TRUE(music.table().knows("Music", "add-to-library"));
    EXPECT_FALSE(music.table().knows("Music", "is-repeating"));
    // A verb is looked up together with its application, so Music's table doesn't know even a
    // plain verb such as "volume" under Spotify's name.
    EXPECT_FALSE(music.table().knows("Spotify", "volume"));
    EXPECT_TRUE(spotify.table().knows("Spotify", "is-repeating"));
    EXPECT_FALSE(spotify.table().knows("Spotify", "repeat-mode"));
    EXPECT_FALSE(spotify.table().knows("Spotify", "add-to-library"));
}

} // namespace
} // namespace lyrewave::test
