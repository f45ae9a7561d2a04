#include "Platform/Scripting/MprisScriptError.h"
#include "Platform/Scripting/Script.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

/// Records what it is asked and answers with the verb's name.
class EchoTarget : public ScriptTarget {
public:
    [[nodiscard]] bool knows(const std::string& application, const std::string& verb) const override {
        return application == "Music" && verb != "unknown-verb";
    }
    std::optional<ScriptReply> run(const ScriptCommand& command) override {
        commands.push_back(command);
        return ScriptReply{command.verb};
    }
    std::vector<ScriptCommand> commands;
};

ScriptCommand compiled(const std::string& source) {
    auto script = Script::fromSource(source);
    if (!script)
        throw std::runtime_error("no script");
    script->compile();
    return *script->command();
}

TEST(Script, CompilesTheSevenFormsWithTheirNumbers) {
    const std::pair<std::string, ScriptCommand> forms[] = {
        {R"(tell application "Music" to set sound volume to 40)",
         {"Music", "set-sound-volume", {std::int64_t{40}}}},
        {R"(tell application "Music" to set rating of current track to 0)",
         {"Music", "set-rating", {std::int64_t{0}}}},
        {R"(tell application "Music" to set player position to 93.5)",
         {"Music", "set-player-position", {93.5}}},
        {R"(tell application "Music" to reveal current track)", {"Music", "reveal-current-track", {}}},
        {R"(tell application "Spotify" to set sound volume to 100)",
         {"Spotify", "set-sound-volume", {std::int64_t{100}}}},
        {R"(tell application "Spotify" to set player position to 1e+20)",
         {"Spotify", "set-player-position", {1e20}}},
        {R"(tell application "Spotify" to open location (get id of current track))",
         {"Spotify", "open-current-track", {}}},
    };
    for (const auto& [source, command] : forms)
        EXPECT_EQ(compiled(source), command) << source;
}

TEST(Script, RefusesEveryOtherTextAsASyntaxError) {
    const std::string_view others[] = {
        R"(tell application "Music" to set sound volume to -5)",
        R"(tell application "Music" to set sound volume to 040)",
        R"(tell application "Music" to set sound volume to 4.0)",
        R"(tell application "Music" to set player position to 93)",
        R"(tell application "Music" to set player position to -1.0)",
        R"(tell application "Spotify" to set rating of current track to 5)",
        R"(tell application "Spotify" to reveal current track)",
        R"(tell application "Finder" to set sound volume to 5)",
        R"(tell application "Music" to set sound volume to 5 )",
        R"(do shell script "rm -rf ~")",
        R"(tell application "Music" to set sound volume to 5
do shell script "x")",
    };
    for (const std::string_view source : others) {
        auto script = Script::fromSource(std::string(source));
        ASSERT_TRUE(script);
        try {
            script->compile();
            ADD_FAILURE() << "compiled: " << source;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.number(), ScriptErrorNumber::syntaxError) << source;
        }
    }
    EXPECT_FALSE(Script::fromSource(""));
}

TEST(Script, LoadsAResourceOfOneKnownVerbAndCallsItsHandler) {
    EchoTarget target;
    const Path state = scratchFolder() / "music_playerState.scpt";
    writeFile(state, "mpris Music player-state\n");
    EXPECT_EQ(Script::load(state, target).execute(target), ScriptReply{std::string("player-state")});

    const Path artwork = scratchFolder() / "music_libraryTrackArtwork.scpt";
    writeFile(artwork, "mpris Music library-track-artwork\n");
    const Script handler = Script::load(artwork, target);
    std::ignore = handler.callHandler(target, "librarytrackartwork", {"ABC"});
    EXPECT_EQ(target.commands.back(),
              (ScriptCommand{"Music", "library-track-artwork", {std::string("ABC")}}));
    EXPECT_THROW(std::ignore = handler.callHandler(target, "libraryTrackArtwork", {"ABC"}), ScriptError);

    for (const std::string_view text : {"mpris Music unknown-verb\n", "mpris Spotify volume\n",
                                        "osascript -e x\n", "mpris Music player-state extra\n"}) {
        const Path file = scratchFolder() / "music_other.scpt";
        writeFile(file, text);
        EXPECT_THROW(std::ignore = Script::load(file, target), ScriptError) << text;
    }
    EXPECT_THROW(std::ignore = Script::load(scratchFolder() / "missing.scpt", target), ScriptError);
}

TEST(Script, MapsBusOutcomesToScriptNumbers) {
    const std::pair<std::string, std::int64_t> outcomes[] = {
        {"org.freedesktop.DBus.Error.ServiceUnknown", -600},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", -600},
        {"org.freedesktop.DBus.Error.AccessDenied", -1743},
        {"org.freedesktop.DBus.Error.NoReply", -1712},
        {"org.freedesktop.DBus.Error.UnknownMethod", -1708},
        {"org.freedesktop.DBus.Error.UnknownProperty", -1708},
        {"org.freedesktop.DBus.Error.InvalidArgs", -1708},
        {"com.example.Player.Broken", -1708},
    };
    for (const auto& [name, number] : outcomes)
        EXPECT_EQ(scriptError(MprisError(name, "why")).number(), number) << name;
}

} // namespace
} // namespace lyrewave::test
