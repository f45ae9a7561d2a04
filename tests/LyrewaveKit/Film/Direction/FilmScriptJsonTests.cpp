/*
 * Holds the JSON form of the film script to fixed text: how values are written, what is read back,
 * and which error each malformed input gives. The helpers encoded and decoded go from value to
 * text and back, while the refusal test runs a table of delayed decodes and compares kind and
 * path. The last test has another program write the built-in script to a file and compares the
 * decoded result with the script built here. As the expected text is literal, renaming or
 * reordering a field shows up as a failure.
 */
#include "LyrewaveKit/Film/Direction/FilmJson.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <limits>

namespace lyrewave::test {
namespace {

namespace Step = FilmPointerStepCase;
namespace Event = FilmPointerEventCase;
using Kind = JsonError::Kind;

// Copies the bytes into a string so that they can be compared with literals. A value that JSON
// cannot express throws from here.
std::string encoded(const auto& value) {
    const Bytes text = FilmJson::encode(value);
    return {text.begin(), text.end()};
}

template <class T>
T decoded(std::string_view text) {
    return FilmJson::decode<T>(asBytes(text));
}

// One row of the table of malformed inputs. The decode is kept as a function so that its error
// arises inside the loop's try block and not while the table is being built. An empty description
// means that only the kind is compared.
struct Refusal {
    std::string_view what;
    std::function<void()> decode;
    Kind kind;
    std::string_view description;
};

template <class T>
std::function<void()> reading(std::string text) {
    // The closure owns its text. Some rows pass strings built on the spot, which are gone by the
    // time the loop runs, and decoded takes only a view.
    return [text = std::move(text)] { (void)decoded<T>(text); };
}

TEST(FilmScriptJson, WritesFieldsInTheirOrderAndOptionalsOnlyWhenPresent) {
    // Whole numbers are written without a decimal part and -0.0 as 0, so the sign of a zero is
    // lost on the way through JSON.
    EXPECT_EQ(encoded(FilmRect{1, 2.5, -0.0, 4}), R"({"x":1,"y":2.5,"width":0,"height":4})");
    EXPECT_EQ(encoded(FilmAnchor{"dock.icon", {}}), R"({"name":"dock.icon"})");
    EXPECT_EQ(encoded(FilmAlbum{.key = "01"}), R"({"key":"01"})");
    EXPECT_EQ(encoded(FilmAlbum{.key = "01", .artist = "A"}), R"({"key":"01","artist":"A"})");
    EXPECT_EQ(
        encoded(FilmTimedAction{1.1, FilmActionCase::SetWidgetSetting{"Charts", "theme", "dark"}}),
        R"({"time":1.1,"action":{"setWidgetSetting":{"bundle":"Charts","key":"theme","value":"dark"}}})");
    // A case is an object with one key, the case's name, which holds the payload by label. Without
    // a payload it still gets an empty object, because the reader refuses null in that place.
    EXPECT_EQ(encoded(FilmSurface(FilmSurfaceCase::Dock{})), R"({"dock":{}})");
    EXPECT_EQ(encoded(FilmSurface(FilmSurfaceCase::Settings{FilmSettingsPane::statusBar, {1, 2, 3, 4}})),
              R"({"settings":{"pane":"statusBar","frame":{"x":1,"y":2,"width":3,"height":4}}})");
    // A payload without a label goes under the key _0, so the list sits one level deeper than the
    // case name.
    EXPECT_EQ(
        encoded(FilmSurface(FilmSurfaceCase::Widgets{{{"Vinyl", {0, 0, 1, 1}, FilmAppearance::dark, {}}}})),
        R"({"widgets":{"_0":[{"bundle":"Vinyl","frame":{"x":0,"y":0,"width":1,"height":1},)"
        R"("appearance":"dark","settings":{}}]}})");
    EXPECT_EQ(encoded(FilmPointerStep(Step::Click{})), R"({"click":{}})");
    EXPECT_EQ(
        encoded(FilmPointerStep(Step::MoveTo{{"a", ".b"}, {1, 2}, 0.5})),
        R"({"moveTo":{"anchor":{"name":"a","selector":".b"},"offset":{"dx":1,"dy":2},"duration":0.5}})");
    EXPECT_EQ(encoded(FilmPointerSample{0.5, 640, 360, Event::Scroll{-0.0, -3, FilmScrollPhase::began}}),
              R"({"time":0.5,"x":640,"y":360,"event":{"scroll":{"dx":0,"dy":-3,"phase":"began"}}})");
    EXPECT_EQ(encoded(FilmAlbumSlot{"01", "01-popover"}), R"({"key":"01","shot":"01-popover"})");

    // JSON has no spelling for NaN or infinity, so writing has to fail, even when the number sits
    // inside a case's payload.
    EXPECT_THROW((void)encoded(FilmPoint{std::numeric_limits<double>::quiet_NaN(), 0}), JsonError);
    EXPECT_THROW((void)encoded(FilmPointerStep(Step::Hover{std::numeric_limits<double>::infinity()})),
                 JsonError);
}

TEST(FilmScriptJson, ReadsWhatItWritesAndIgnoresUnknownKeys) {
    EXPECT_EQ(decoded<FilmRect>(R"({"x":1,"y":2,"width":3,"height":4,"z":0})"), (FilmRect{1, 2, 3, 4}));
    // A null optional reads the same as an absent one, though the writer itself leaves the key
    // out.
    EXPECT_EQ(decoded<FilmAnchor>(R"({"name":"dock.icon","selector":null})"), FilmAnchor::dockIcon());
    EXPECT_EQ(decoded<FilmAlbum>(R"({"key":"07","title":null})"), (FilmAlbum{.key = "07"}));
    // Only known case names are counted, so "lounge" is skipped and dock remains the single case.
    // Two known names would be refused.
    EXPECT_EQ(decoded<FilmSurface>(R"({"dock":{"size":3},"lounge":{}})"),
              FilmSurface(FilmSurfaceCase::Dock{}));
    EXPECT_EQ(decoded<FilmSurface>(R"({"widgets":{"_0":[]}})"), FilmSurface(FilmSurfaceCase::Widgets{}));
    EXPECT_EQ(decoded<FilmPointerStep>(R"({"click":{},"extra":1})"), FilmPointerStep(Step::Click{}));
    EXPECT_EQ(decoded<FilmPointerSample>(R"({"time":0.5,"x":640,"y":360,"event":{"up":{}}})"),
              (FilmPointerSample{0.5, 640, 360, Event::Up{}}));
    EXPECT_EQ(decoded<FilmScript>(R"({"shots":[]})"), FilmScript{});

    const FilmTimedAction action{1.1, FilmActionCase::SetWidgetSetting{"Charts", "theme", "dark"}};
    EXPECT_EQ(FilmJson::decode<FilmTimedAction>(FilmJson::encode(action)), action);
    const FilmPointerStep hover = Step::Hover{0};
    EXPECT_EQ(FilmJson::decode<FilmPointerStep>(FilmJson::encode(hover)), hover);

    // Without its three optionals a shot decodes, and writes them back out no more.
    FilmShot shot = FilmScript::builtIn().shots[1];
    // The names are searched for in the text because the round trip alone would not notice
    // optionals written as null: the reader accepts those.
    const std::string text = encoded(shot);
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("camera")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("startAlbum")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("pointerStart")));
    EXPECT_EQ(decoded<FilmShot>(text), shot);
}

TEST(FilmScriptJson, RefusesEachKindOfMalformedInputWithItsPath) {
    // Starting from a complete shot makes the removed key the only thing wrong with the input.
    const std::string shot = encoded(FilmScript::builtIn().shots[7]);
    // Parses the text afresh on each call, so removals do not add up. The pointer from getIf is
    // used without a check, which relies on a shot being written as an object.
    const auto without = [&shot](std::string_view key) {
        Json json = Json::parse(asBytes(shot));
        json.getIf<Json::Object>()->erase(key);
        const Bytes text = json.serialize();
        return std::string(text.begin(), text.end());
    };

    // Paths start at $ and go down by key, by [index] in a list and by .* for the values of a map;
    // a missing key is named in its own path. Absent and null both read "is missing", so only the
    // kind separates them. No case, two cases and an unknown case share one message. Order matters
    // too: the shot coloured "Red" also lacks appAppearance, but color is read earlier and fails
    // first.
    const Refusal cases[] = {
        {"a rectangle without height", reading<FilmRect>(R"({"x":1,"y":2,"width":3})"), Kind::keyNotFound,
         "$.height: is missing"},
        {"a shot without appearance", reading<FilmShot>(without("appAppearance")), Kind::keyNotFound,
         "$.appAppearance: is missing"},
        {"a shot without placement", reading<FilmShot>(without("stagePlacement")), Kind::keyNotFound,
         "$.stagePlacement: is missing"},
        {"a script's shot without steps", reading<FilmScript>(R"({"shots":[)" + without("pointer") + "]}"),
         Kind::keyNotFound, "$.shots[0].pointer: is missing"},
        {"an empty script", reading<FilmScript>("{}"), Kind::keyNotFound, "$.shots: is missing"},
        {"a placement without settings",
         reading<FilmWidgetPlacement>(
             R"({"bundle":"V","frame":{"x":0,"y":0,"width":1,"height":1},"appearance":"dark"})"),
         Kind::keyNotFound, "$.settings: is missing"},
        {"a missing payload label", reading<FilmAction>(R"({"setWidgetSetting":{"bundle":"C","key":"k"}})"),
         Kind::keyNotFound, "$.setWidgetSetting.value: is missing"},
        {"an album key of null", reading<FilmAlbum>(R"({"key":null})"), Kind::valueNotFound,
         "$.key: is missing"},
        {"a timed action's time of null",
         reading<FilmTimedAction>(R"({"time":null,"action":{"landScrobble":{}}})"), Kind::valueNotFound,
         "$.time: is missing"},
        {"a case whose payload is null", reading<FilmPointerStep>(R"({"click":null})"), Kind::valueNotFound,
         "$.click: is missing"},
        {"a number as text", reading<FilmRect>(R"({"x":"1","y":2,"width":3,"height":4})"), Kind::typeMismatch,
         "$.x: expected a number"},
        {"a setting that is no text",
         reading<FilmWidgetPlacement>(
             R"({"bundle":"V","frame":{"x":0,"y":0,"width":1,"height":1},"appearance":"dark","settings":{"a":1}})"),
         Kind::typeMismatch, "$.settings.*: expected a string"},
        {"a payload that is no object", reading<FilmSurface>(R"({"popover":[1]})"), Kind::typeMismatch,
         "$.popover: expected an object"},
        {"a surface of no case", reading<FilmSurface>("{}"), Kind::typeMismatch,
         "$: Invalid number of keys found, expected one."},
        {"a surface of two cases", reading<FilmSurface>(R"({"popover":{},"hud":{}})"), Kind::typeMismatch,
         "$: Invalid number of keys found, expected one."},
        {"an action of an unknown case", reading<FilmAction>(R"({"dance":{}})"), Kind::typeMismatch,
         "$: Invalid number of keys found, expected one."},
        {"an event inside a sample with two cases",
         reading<FilmPointerSample>(R"({"time":0,"x":0,"y":0,"event":{"up":{},"down":{}}})"),
         Kind::typeMismatch, "$.event: Invalid number of keys found, expected one."},
        {"a pane that names no case",
         reading<FilmSurface>(
             R"({"settings":{"pane":"general","frame":{"x":0,"y":0,"width":1,"height":1}}})"),
         Kind::dataCorrupted, "$.settings.pane: is none of the known cases"},
        {"a colour in capitals", reading<FilmShot>(R"({"id":"x","color":"Red"})"), Kind::dataCorrupted,
         "$.color: is none of the known cases"},
        {"a phase that names no case",
         reading<FilmPointerEvent>(R"({"scroll":{"dx":0,"dy":0,"phase":"stopped"}})"), Kind::dataCorrupted,
         "$.scroll.phase: is none of the known cases"},
        {"a placement of the stage in capitals", reading<FilmStagePlacement>(R"("Center")"),
         Kind::dataCorrupted, "$: is none of the known cases"},
        {"not JSON at all", reading<FilmScript>(R"({"shots":[)"), Kind::dataCorrupted, ""},
    };
    for (const Refusal& refusal : cases) {
        try {
            refusal.decode();
            ADD_FAILURE() << refusal.what << " was read";
        } catch (const JsonError& error) {
            // The message goes into the failure text because a wrong kind can mean that some other
            // part of the input was refused first.
            EXPECT_EQ(error.kind(), refusal.kind) << refusal.what << ": " << error.what();
            // For text that is not JSON the wording of the message is left open, and the kind
            // alone has to match.
            if (!refusal.description.empty())
                EXPECT_EQ(std::string_view(error.what()), refusal.description) << refusal.what;
        }
    }
}

TEST(FilmScriptJson, CarriesTheBuiltInScriptFromOneProcessToAnother) {
    const Path file = scratchFolder() / "script.json";
    // The writer takes the target path as its one argument and exits with 2 for a wrong argument
    // count and 1 for a failed write. ASSERT ends the test in those cases, since there would be no
    // complete file to decode.
    ChildProcess writer({built("bin/film-script-writer").string(), file.string()});
    ASSERT_EQ(writer.wait(), 0) << writer.errors();

    const std::string text = readFile(file);
    const auto script = FilmJson::decode<FilmScript>(asBytes(text));
    EXPECT_EQ(script, FilmScript::builtIn());
    // Equal scripts must have equal hashes, or a hash container would not find a decoded one. Both
    // hashes are taken in this process, so the hash need not be the same from one process to
    // another.
    EXPECT_EQ(std::hash<FilmScript>()(script), std::hash<FilmScript>()(FilmScript::builtIn()));
    // Written in field order, not sorted: "id" comes before "color".
    EXPECT_LT(text.find("\"id\""), text.find("\"color\""));
    // The space after the colon comes from the pretty layout that the writer asks for; the other
    // tests expect the compact one. Quotes inside the selector are escaped in the file, and the
    // raw literal holds those backslashes as they stand.
    EXPECT_THAT(text, testing::HasSubstr(R"("selector": ".cell[data-index=\"23\"]")"));
}

} // namespace
} // namespace lyrewave::test
