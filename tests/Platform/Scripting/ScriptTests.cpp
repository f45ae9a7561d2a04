/*
 * Turns short sentences and small files into commands of a verb table, runs them and checks the
 * replies and error numbers. A script made from source has to be compiled against the table before
 * it can execute, while one loaded from a file is ready at once. The table's handlers record each
 * command they get, so a test can tell what was parsed apart from what was answered.
 */
#include "Platform/Scripting/MprisScriptError.h"
#include "Platform/Scripting/Script.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

/// A table of a few verbs that records what it is asked and answers with the verb's name.
struct Radio {
    std::vector<ScriptCommand> commands;
    // A sentence is fixed text, with a number at its end if a kind is given. Verbs without
    // sentences, such as "station", can't be written as source and are reached through files or
    // direct commands.
    const ScriptTable table{"Radio",
                            {verb("station"),
                             verb("tune-to", {{"tune the radio to ", ScriptNumber::whole}}),
                             verb("seek-to", {{"seek to ", ScriptNumber::decimal}}),
                             verb("mute", {{"mute it"}, {"hush"}}),
                             verb("library-track-artwork"),
                             {"jam", [](const ScriptCommand&) -> std::optional<ScriptReply> {
                                  throw ScriptError(-1728, "nothing plays");
                              }}}};

    ScriptTable::Verb verb(std::string name, std::vector<ScriptTable::Sentence> sentences = {}) {
        // The handler keeps a pointer to this Radio, so a copy's table would go on recording into
        // the original.
        return {std::move(name),
                [this](const ScriptCommand& command) -> std::optional<ScriptReply> {
                    commands.push_back(command);
                    return ScriptReply{command.verb};
                },
                std::move(sentences)};
    }
};

// Gives nullopt when the source compiles and 0 for an error without a number, so the two stay
// apart. Source that makes no script at all throws a different type, lest it pass for a syntax
// error.
std::optional<std::int64_t> compileError(const ScriptTable& table, const std::string& source) {
    auto script = Script::fromSource(source);
    if (!script)
        throw std::runtime_error("no script");
    try {
        script->compile(table);
        return std::nullopt;
    } catch (const ScriptError& error) {
        return error.number().value_or(0);
    }
}

TEST(Script, CompilesTheSentencesOfItsTableWithTheirNumbers) {
    Radio radio;
    // The kind of number decides the argument's type: "tune the radio to 0" carries an integer and
    // "seek to 0.0" a double. Hence 1e20, too large for 64 bits, is fine as a decimal.
    const std::pair<std::string, ScriptCommand> forms[] = {
        {"tune the radio to 40", {"Radio", "tune-to", {std::int64_t{40}}}},
        {"tune the radio to 0", {"Radio", "tune-to", {std::int64_t{0}}}},
        {"seek to 93.5", {"Radio", "seek-to", {93.5}}},
        {"seek to 0.0", {"Radio", "seek-to", {0.0}}},
        {"seek to 100000000000000000000.0", {"Radio", "seek-to", {1e20}}},
        {"mute it", {"Radio", "mute", {}}},
        {"hush", {"Radio", "mute", {}}},
    };
    for (const auto& [source, command] : forms) {
        auto script = Script::fromSource(source);
        ASSERT_TRUE(script);
        script->compile(radio.table);
        EXPECT_EQ(script->command(), command) << source;
        EXPECT_EQ(script->execute(radio.table), ScriptReply{command.verb});
    }
    // One record for each form: compiling runs no handler, and executing runs it once.
    EXPECT_EQ(radio.commands.size(), std::size(forms));
}

TEST(Script, RefusesEveryOtherTextAsASyntaxError) {
    const Radio radio;
    // Whole numbers take no sign, leading zero, fraction or overflow; decimals need digits on both
    // sides of the point and no exponent. The entire text must match, so a stray space or second
    // line fails, as does a bare verb name.
    const std::string_view others[] = {
        "tune the radio to -5",
        "tune the radio to 040",
        "tune the radio to 4.0",
        "tune the radio to +4",
        "tune the radio to 99999999999999999999",
        "seek to 93",
        "seek to -1.0",
        "seek to 1e+05",
        "seek to 1.5e3",
        "seek to 93.",
        "seek to .5",
        "seek to nan",
        "mute it ",
        " mute it",
        "mute",
        "station",
        "tune the radio to 5\nmute it",
        "do shell script \"rm -rf ~\"",
    };
    for (const std::string_view source : others)
        EXPECT_EQ(compileError(radio.table, std::string(source)), ScriptErrorNumber::syntaxError) << source;
    EXPECT_FALSE(Script::fromSource(""));
    // The length of 8 keeps the zero byte after the seven letters and spaces of "mute it" in the
    // string.
    EXPECT_FALSE(Script::fromSource(std::string("mute it\0", 8)));
}

TEST(Script, LoadsAResourceOfOneKnownVerbAndCallsItsHandler) {
    Radio radio;
    const Path station = scratchFolder() / "radio_station.scpt";
    writeFile(station, "mpris Radio station\n");
    EXPECT_EQ(Script::load(station, radio.table).execute(radio.table), ScriptReply{std::string("station")});

    const Path artwork = scratchFolder() / "radio_libraryTrackArtwork.scpt";
    writeFile(artwork, "mpris Radio library-track-artwork\n");
    const Script handler = Script::load(artwork, radio.table);
    // The handler answers to the verb's name without its hyphens, all in lower case; the camel
    // case form below is refused. Its arguments become those of the command.
    std::ignore = handler.callHandler(radio.table, "librarytrackartwork", {"ABC"});
    EXPECT_EQ(radio.commands.back(), (ScriptCommand{"Radio", "library-track-artwork", {std::string("ABC")}}));
    EXPECT_THROW(std::ignore = handler.callHandler(radio.table, "libraryTrackArtwork", {"ABC"}), ScriptError);

    // Each text breaks the form in one place: the verb, the table's name, the first word, a word
    // too many, or the verb's case.
    for (const std::string_view text :
         {"mpris Radio unknown-verb\n", "mpris Television station\n", "osascript -e x\n",
          "mpris Radio station extra\n", "mpris Radio Station\n"}) {
        const Path file = scratchFolder() / "radio_other.scpt";
        writeFile(file, text);
        EXPECT_THROW(std::ignore = Script::load(file, radio.table), ScriptError) << text;
    }
    EXPECT_THROW(std::ignore = Script::load(scratchFolder() / "missing.scpt", radio.table), ScriptError);
}

TEST(ScriptTable, KnowsOnlyItsOwnVerbsAndPassesTheirErrorsOn) {
    const Radio radio;
    EXPECT_TRUE(radio.table.knows("Radio", "mute"));
    EXPECT_FALSE(radio.table.knows("Radio", "rewind"));
    EXPECT_FALSE(radio.table.knows("Television", "mute"));
    const auto numberOf = [&](const ScriptCommand& command) -> std::optional<std::int64_t> {
        try {
            std::ignore = radio.table.run(command);
            return std::nullopt;
        } catch (const ScriptError& error) {
            return error.number();
        }
    };
    EXPECT_EQ(numberOf({"Radio", "rewind", {}}), ScriptErrorNumber::cannotHandle);
    EXPECT_EQ(numberOf({"Television", "mute", {}}), ScriptErrorNumber::cannotHandle);
    EXPECT_EQ(numberOf({"Radio", "jam", {}}), ScriptErrorNumber::noSuchObject);
    // Reading the source needs no table, so it succeeds; the command is still unknown until
    // compile has matched it.
    auto unrun = Script::fromSource("mute it");
    ASSERT_TRUE(unrun);
    EXPECT_THROW(std::ignore = unrun->execute(radio.table), ScriptError) << "not compiled";
}

TEST(Script, MapsBusOutcomesToScriptNumbers) {
    // The last name is an application's own error and still gets a number, the same one as for an
    // unknown method.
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
