/*
 * Parses argument lists against a script of three shots and checks which refusal comes first,
 * which values come out, and that the list built for the helper parses back to the same launch.
 * `full` supplies a list that succeeds, which tests extend or cut down, and `rejection` reduces a
 * parse to the kind of error it ends in. Three entry points are compared: `parse` wants a shot and
 * both folders, `parseTake` only the take folder, and `parseForWidgetHelper` adds its own
 * conditions to those of `parse`.
 */
#include "LyrewaveKit/Film/Staging/FilmLaunch.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lyrewave {
namespace {

using Kind = FilmLaunch::ParseError::Kind;
using Arguments = std::vector<std::string>;

// The shots differ in what the helper could host: one has a widget, one has a widget surface with
// nothing placed on it, and one shows the popover. Only "02-vinyl" suits the helper, though
// `parse` takes all three.
FilmScript script() {
    FilmShot::Draft widgets{.id = "02-vinyl", .duration = 4};
    widgets.surface = FilmSurface{FilmSurfaceCase::Widgets{.placements = {FilmWidgetPlacement{}}}};
    FilmShot::Draft empty{.id = "03-empty", .duration = 4};
    empty.surface = FilmSurface{FilmSurfaceCase::Widgets{}};
    FilmShot::Draft popover{.id = "01-popover", .duration = 4};
    popover.surface = FilmSurface{FilmSurfaceCase::Popover{}};
    return {.shots = {FilmShot(widgets), FilmShot(empty), FilmShot(popover)}};
}

Arguments full(std::string shot = "02-vinyl") {
    return {"app",           "--lyrewave-screenshot", "--lyrewave-film", "--lyrewave-shot",
            std::move(shot), "--lyrewave-film-dir",   "/takes/one",      "--lyrewave-film-data",
            "/data"};
}

// An empty result means that parsing succeeded. Exceptions of other types are not caught and fail
// the test.
std::optional<Kind> rejection(const Arguments& arguments) {
    try {
        (void)FilmLaunch::parse(arguments, script());
        return std::nullopt;
    } catch (const FilmLaunch::ParseError& error) {
        return error.kind();
    }
}

TEST(FilmLaunch, RefusesAtTheFirstMissingPieceInOrder) {
    // The order is screenshot mode, shot given, shot known, take folder, data folder. An option's
    // name is not taken as the value of the option before it, so "--lyrewave-shot" followed by
    // "--lyrewave-film-dir" is a missing shot, not an unknown one; an empty value is missing too.
    // Several lists lack "--lyrewave-film" and still get past the first check, so `parse` itself
    // does not ask for it.
    const std::pair<Arguments, std::optional<Kind>> cases[] = {
        {full(), std::nullopt},
        {{"--lyrewave-film", "--lyrewave-shot", "02-vinyl", "--lyrewave-film-dir", "/t",
          "--lyrewave-film-data", "/d"},
         Kind::missingScreenshotMode},
        {{}, Kind::missingScreenshotMode},
        {{"--lyrewave-screenshot", "--lyrewave-film-dir", "/t", "--lyrewave-shot"}, Kind::missingShot},
        {{"--lyrewave-screenshot", "--lyrewave-shot", "", "--lyrewave-film-dir", "/t"}, Kind::missingShot},
        {{"--lyrewave-screenshot", "--lyrewave-shot", "--lyrewave-film-dir", "/t", "--lyrewave-film-data",
          "/d"},
         Kind::missingShot},
        // The unknown shot is found before the missing take folder.
        {{"--lyrewave-screenshot", "--lyrewave-shot", "99-none"}, Kind::unknownShot},
        // Only the first shot option counts, even when a later one would be known.
        {{"--lyrewave-screenshot", "--lyrewave-shot", "99-none", "--lyrewave-shot", "02-vinyl"},
         Kind::unknownShot},
        {{"--lyrewave-screenshot", "--lyrewave-shot", "02-vinyl", "--lyrewave-film-data", "/d"},
         Kind::missingTakeDirectory},
        {{"--lyrewave-screenshot", "--lyrewave-shot", "02-vinyl", "--lyrewave-film-dir", "/t",
          "--lyrewave-film-data"},
         Kind::missingDataDirectory},
    };
    for (const auto& [arguments, kind] : cases)
        EXPECT_EQ(rejection(arguments), kind) << ::testing::PrintToString(arguments);
}

TEST(FilmLaunch, DescribesEachRefusalInItsOwnWords) {
    EXPECT_STREQ(FilmLaunch::ParseError(Kind::unknownShot, "x").what(), "unknown shot 'x'");
    EXPECT_STREQ(FilmLaunch::ParseError(Kind::noWidgets, "01-popover").what(),
                 "shot '01-popover' has no widgets for the helper to host");
    EXPECT_STREQ(FilmLaunch::ParseError(Kind::missingTakeDirectory).what(),
                 "missing --lyrewave-film-dir <dir>");
    EXPECT_STREQ(
        FilmLaunch::ParseError(Kind::missingScreenshotMode).what(),
        "--lyrewave-film needs --lyrewave-screenshot: film mode runs only on screenshot mode's inert path");
    // Two errors are equal only if both kind and detail agree, which lets a later test compare a
    // caught error as a whole.
    EXPECT_EQ(FilmLaunch::ParseError(Kind::unknownShot, "a"), FilmLaunch::ParseError(Kind::unknownShot, "a"));
    EXPECT_NE(FilmLaunch::ParseError(Kind::unknownShot, "a"), FilmLaunch::ParseError(Kind::unknownShot, "b"));
}

TEST(FilmLaunch, ReadsTheParentProcessOnlyAsAWholeSigned32BitDecimal) {
    // A sign is allowed and both ends of the 32-bit range are read, while one step beyond either
    // end gives nothing. Trailing letters, a leading space, a lone sign and digits outside ASCII
    // are refused too. Such a value leaves the parent process empty and does not make the parse
    // fail.
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"4242", 4242}, {"+7", 7}, {"-5", -5},  {"-2147483648", -2147483648}, {"2147483647", 2147483647},
        {"12a", {}},    {"+", {}}, {"-", {}},   {"2147483648", {}},           {"-2147483649", {}},
        {" 7", {}},     {"٣", {}}, {"--x", {}}, {"99999999999999999999", {}}};
    for (const auto& [text, pid] : cases) {
        Arguments arguments = full();
        arguments.insert(arguments.end(), {"--lyrewave-parent-pid", text});
        EXPECT_EQ(FilmLaunch::parse(arguments, script()).parentPID, pid) << text;
    }
    // A missing option gives the same empty result as an unreadable value, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(FilmLaunch::parse(full(), script()).parentPID, std::nullopt);
}

TEST(FilmLaunch, MakesRelativeFoldersAbsoluteWithoutResolvingLinks) {
    const Path folder = test::scratchFolder();
    std::filesystem::create_directories(folder / "real");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    // The working directory belongs to the whole process, so it is remembered here and put back
    // for the tests that follow.
    const Path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Arguments arguments = {"--lyrewave-screenshot",
                           "--lyrewave-shot",
                           "02-vinyl",
                           "--lyrewave-film-dir",
                           "link/take/",
                           "--lyrewave-film-data",
                           "link"};
    const FilmLaunch launch = FilmLaunch::parse(arguments, script());
    const auto take = FilmLaunch::parseTake(arguments);
    // Put back before the checks, because a failing ASSERT leaves the test at once.
    std::filesystem::current_path(before);

    // The path still goes through "link" and not "real", and its trailing slash is gone. The
    // folder "take" was not created, so parsing does not need it to exist. Text is compared, so
    // that two spellings of one folder count as different.
    EXPECT_EQ(launch.take.directory.string(), (folder / "link/take").string());
    EXPECT_EQ(launch.dataDirectory.string(), (folder / "link").string());
    ASSERT_TRUE(take);
    EXPECT_EQ(*take, launch.take);
    // Absolute paths stand as given.
    EXPECT_EQ(FilmLaunch::parse(full(), script()).take.directory, Path("/takes/one"));
}

TEST(FilmLaunch, TheWidgetHelperTakesOnlyFilmModeShotsThatHostWidgets) {
    // Without "--lyrewave-film" the helper's parse gives an empty result and does not throw, even
    // though shot and folders are missing as well.
    EXPECT_EQ(FilmLaunch::parseForWidgetHelper(Arguments{"--lyrewave-screenshot"}, script()), std::nullopt);
    EXPECT_TRUE(FilmLaunch::parseForWidgetHelper(full(), script()));
    for (const std::string shot : {"03-empty", "01-popover"}) {
        // The same arguments pass the general parse, so the refusal that follows comes from the
        // helper's own condition.
        EXPECT_NO_THROW((void)FilmLaunch::parse(full(shot), script())) << shot;
        try {
            (void)FilmLaunch::parseForWidgetHelper(full(shot), script());
            ADD_FAILURE() << shot;
        } catch (const FilmLaunch::ParseError& error) {
            EXPECT_EQ(error, FilmLaunch::ParseError(Kind::noWidgets, shot));
        }
    }
    Arguments withoutScreenshot = full();
    // Film mode is still asked for here, so the missing screenshot mode is an error and not the
    // empty result seen above.
    std::erase(withoutScreenshot, "--lyrewave-screenshot");
    EXPECT_THROW((void)FilmLaunch::parseForWidgetHelper(withoutScreenshot, script()), FilmLaunch::ParseError);
    // Neither screenshot mode nor a shot is needed to read the take folder, and an option without
    // a value gives an empty result.
    EXPECT_TRUE(FilmLaunch::parseTake(Arguments{"--lyrewave-film-dir", "/t"}));
    EXPECT_FALSE(FilmLaunch::parseTake(Arguments{"--lyrewave-film-dir"}));
}

TEST(FilmLaunch, StartsTheHelperWithAnArgumentVectorThatParsesBackToTheSameLaunch) {
    const FilmLaunch launch = FilmLaunch::parse(full(), script());
    // The list has no program name in front, so its eight entries are four option parts with their
    // values and flags in a fixed order.
    EXPECT_EQ(launch.helperArguments(),
              (Arguments{"--lyrewave-screenshot", "--lyrewave-film", "--lyrewave-shot", "02-vinyl",
                         "--lyrewave-film-dir", "/takes/one", "--lyrewave-film-data", "/data"}));
    // The parent's id adds a name and a value at the end, at positions 8 and 9. A negative id is
    // written with its sign, which the parser accepts.
    const Arguments withParent = launch.helperArguments(-12);
    ASSERT_EQ(withParent.size(), 10U);
    EXPECT_EQ(withParent[8], "--lyrewave-parent-pid");
    EXPECT_EQ(withParent[9], "-12");
    // The round trip uses the id of the running process and goes through the stricter parse, as
    // "02-vinyl" hosts a widget.
    const auto parsed = FilmLaunch::parseForWidgetHelper(launch.helperArguments(getpid()), script());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->parentPID, getpid());
    EXPECT_EQ(parsed->shot, launch.shot);
    EXPECT_EQ(parsed->take, launch.take);
}

} // namespace
} // namespace lyrewave
