/*
 * Checks the files a film take keeps in its folder: how they are written, read back, merged and
 * cleared. Tests of the take's files start from preparedTake() and then write through FilmTake, or
 * with writeFile() to plant broken content under a name the take reads. One test shares the folder
 * with a second process that keeps replacing a file. The last two need no folder and cover
 * readiness markers and the geometry of a staged record.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerError.h"
#include "LyrewaveKit/Film/Staging/FilmTake.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lyrewave {
namespace {

using test::readFile;
using test::scratchFolder;
using test::writeFile;

FilmTake preparedTake() {
    const FilmTake take{scratchFolder() / "missing parent/take"};
    take.prepare();
    return take;
}

// Lists dot files directly in the folder, not in subfolders. The tests use it to find temporary
// files left behind by a write, so it relies on those having names that start with a dot.
std::vector<std::string> hiddenFiles(const Path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(FilmTake, PrepareLeavesAnEmptyFolderAndRemovesLinksNotWhatTheyPointAt) {
    const FilmTake take = preparedTake();
    EXPECT_TRUE(std::filesystem::is_directory(take.directory));
    take.markDone();
    writeFile(take.url("sub/old"), "x");
    const Path outside = scratchFolder() / "outside";
    writeFile(outside / "keep", "kept");
    // Clearing the folder must unlink this entry without going through it: following the link
    // would delete outside/keep, which is read again below.
    std::filesystem::create_directory_symlink(outside, take.url("link"));
    take.prepare();
    EXPECT_TRUE(std::filesystem::is_empty(take.directory));
    EXPECT_EQ(readFile(outside / "keep"), "kept");

    // A link at the take's own path is replaced, and its target left alone.
    const FilmTake linked{scratchFolder() / "linked"};
    std::filesystem::create_directory_symlink(outside, linked.directory);
    linked.prepare();
    EXPECT_FALSE(std::filesystem::is_symlink(linked.directory));
    EXPECT_EQ(readFile(outside / "keep"), "kept");
}

TEST(FilmTake, WritesRecordsWithSortedKeysAndReadsThemBack) {
    const FilmTake take = preparedTake();
    const FilmStagedRecord staged({100.5, 50.5, 1280, 720}, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 900);
    take.writeStaged(staged);
    const std::string text = readFile(take.url("staged.json"));
    const std::string_view keys[] = {"mainDisplayHeight", "placement", "screenFrame", "stageFrameCocoa",
                                     "visibleFrame"};
    std::size_t last = 0;
    for (const auto key : keys) {
        const std::size_t at = text.find('"' + std::string(key) + '"');
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(text.find("\"center\""), std::string::npos);
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(take.readStaged(), staged);

    take.writeGo(1234.5);
    EXPECT_EQ(take.readGo(), 1234.5);
    // The key is there but holds text instead of a number. readGo() answers with nullopt, whereas
    // readStaged() throws on content it cannot decode.
    writeFile(take.url("go"), "{\"t0\": \"soon\"}");
    EXPECT_EQ(take.readGo(), std::nullopt);
    EXPECT_TRUE(hiddenFiles(take.directory).empty());
}

TEST(FilmTake, ReadingStagedTellsAMissingFileFromABrokenOne) {
    const FilmTake take = preparedTake();
    EXPECT_EQ(take.readStaged(), std::nullopt);
    // Every key but placement is present, so the missing key reported below can only be that one.
    // With no file at all, the same call has just given nullopt.
    writeFile(take.url("staged.json"),
              R"({"mainDisplayHeight": 900, "screenFrame": {"x":0,"y":0,"width":1,"height":1},
        "stageFrameCocoa": {"x":0,"y":0,"width":1,"height":1}, "visibleFrame": {"x":0,"y":0,"width":1,"height":1}})");
    try {
        (void)take.readStaged();
        ADD_FAILURE() << "decoded without a placement";
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::keyNotFound);
    }
}

TEST(FilmTake, MergesAnchorsWithTheWidgetHelpersWinningAndResolvesLateWrites) {
    const FilmTake take = preparedTake();
    // Taken before any anchors file exists. The same resolver later finds frames written since, so
    // it has to read the files at each call and keep no copy from its creation.
    const FilmAnchorResolve resolve = take.anchorResolver();
    EXPECT_EQ(take.mergedAnchors(), FilmFrames{});
    EXPECT_THROW((void)resolve(FilmAnchor{"widget.Vinyl"}), FilmPointerError);

    // Both files name widget.Vinyl, at x 10 here and at x 20 in the widget file. The merge keeps
    // 20 and still carries app.Play over.
    take.writeAnchors({{"widget.Vinyl", {10, 0, 5, 5}}, {"app.Play", {1, 2, 3, 4}}},
                      FilmTake::File::anchorsApp);
    take.writeAnchors({{"widget.Vinyl", {20, 0, 5, 5}}}, FilmTake::File::anchorsWidget);
    EXPECT_EQ(take.mergedAnchors(),
              (FilmFrames{{"widget.Vinyl", {20, 0, 5, 5}}, {"app.Play", {1, 2, 3, 4}}}));
    EXPECT_EQ(resolve(FilmAnchor{"widget.Vinyl", "#other"}), (FilmRect{20, 0, 5, 5}));
    try {
        (void)resolve(FilmAnchor{"app.Missing"});
        ADD_FAILURE();
    } catch (const FilmPointerError& error) {
        EXPECT_EQ(error.name(), "app.Missing");
    }

    // One broken file has two outcomes: readAnchors() gives nullopt, while mergedAnchors() throws.
    // The resolver throws too, even for app.Play, whose own file is intact, because it looks names
    // up in the merge of both.
    writeFile(take.url("anchors-widget.json"), "not json");
    EXPECT_EQ(take.readAnchors(FilmTake::File::anchorsWidget), std::nullopt);
    EXPECT_TRUE(take.readAnchors(FilmTake::File::anchorsApp));
    EXPECT_THROW((void)take.mergedAnchors(), JsonError);
    EXPECT_THROW((void)resolve(FilmAnchor{"app.Play"}), JsonError);
}

TEST(FilmTake, MarkersFailureReasonsAndProcessIds) {
    const FilmTake take = preparedTake();
    EXPECT_FALSE(take.isHelperReady());
    take.markHelperReady();
    EXPECT_TRUE(take.isHelperReady());
    EXPECT_EQ(readFile(take.url("helper-ready")), "");
    EXPECT_FALSE(take.isDone());
    EXPECT_EQ(take.failureReason(), std::nullopt);

    // Each pair holds the reason given to fail() and the text read back. The file keeps the bytes
    // as given plus a line break; failureReason() does the tidying. It trims Unicode spaces such
    // as U+3000, substitutes a fixed text when only space is left, and turns a byte that is not
    // UTF-8 into U+FFFD.
    const std::pair<std::string, std::string> reasons[] = {{"timeout", "timeout"},
                                                           {"", "(no reason given)"},
                                                           {" \n\t\n", "(no reason given)"},
                                                           {"\u00a0\u2003no cover\u3000", "no cover"},
                                                           {"bad \xff byte", "bad \ufffd byte"}};
    for (const auto& [reason, readBack] : reasons) {
        take.fail(reason);
        EXPECT_EQ(readFile(take.url("failed")), reason + "\n");
        EXPECT_EQ(take.failureReason(), readBack) << reason;
    }

    // Duplicates collapse and the order is numeric: sorted as text, 42 would come before 7.
    take.writePIDs({42, 7, 42});
    EXPECT_EQ(readFile(take.url("pids")), "7\n42\n");
    take.writePIDs({3, -1});
    EXPECT_EQ(readFile(take.url("pids")), "-1\n3\n");
    take.writePIDs({});
    EXPECT_EQ(readFile(take.url("pids")), "");
    take.removePIDs();
    EXPECT_FALSE(take.exists("pids"));
    take.removePIDs();
}

TEST(FilmTake, AFailedWriteNamesTheFileAndLeavesNoTemporaryFile) {
    const FilmTake take = preparedTake();
    // A file cannot be renamed onto a folder that has something in it, so the rename that finishes
    // the write is made to fail.
    std::filesystem::create_directory(take.url("done"));
    writeFile(take.url("done/inside"), "x");
    try {
        take.markDone();
        ADD_FAILURE() << "renamed onto a folder that is not empty";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find((take.directory / "done").string()), std::string::npos);
        EXPECT_TRUE(error.code() == std::errc::directory_not_empty ||
                    error.code() == std::errc::is_a_directory || error.code() == std::errc::file_exists)
            << error.code().message();
    }
    EXPECT_TRUE(hiddenFiles(take.directory).empty());
    EXPECT_THROW(FilmTake::writeAtomically({}, scratchFolder() / "no folder/file"), FileError);
}

TEST(FilmTake, AReaderInAnotherProcessNeverSeesAPartlyWrittenFile) {
    const FilmTake take = preparedTake();
    test::ChildProcess writer({test::built("bin/film-take-writer").string(), take.directory.string(), "150"});
    int whole = 0;
    while (!take.isDone()) {
        // Once there, the file stays: a rename replaces it in one step.
        const bool existed = take.exists(FilmTake::File::anchorsWidget);
        // The existence check has to come first. In the other order, a file that first appears
        // between the two calls would be reported as a failed read.
        const auto bytes = take.readAnchors(FilmTake::File::anchorsWidget);
        if (existed && !bytes)
            ADD_FAILURE() << "read a file that was missing or did not decode";
        if (bytes) {
            ASSERT_EQ(bytes->size(), 1000U);
            // The writer gives all 1000 frames of one content the same x, 1 or 2, so a mixture of
            // two writes would show as a frame that differs from the first.
            const double x = bytes->begin()->second.x;
            EXPECT_TRUE(x == 1 || x == 2);
            EXPECT_TRUE(std::ranges::all_of(*bytes, [x](const auto& entry) { return entry.second.x == x; }));
            ++whole;
        }
    }
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_GT(whole, 0);
    EXPECT_TRUE(hiddenFiles(take.directory).empty());
}

TEST(FilmTake, WaitsForTheHelperOnlyInShotsThatHostWidgets) {
    FilmShot::Draft widgets{.id = "w"};
    widgets.surface = FilmSurface{FilmSurfaceCase::Widgets{.placements = {FilmWidgetPlacement{}}}};
    // The kind of surface does not decide alone: a widgets surface without placements hosts
    // nothing, so there is no helper to wait for.
    FilmShot::Draft empty{.id = "e"};
    empty.surface = FilmSurface{FilmSurfaceCase::Widgets{}};
    FilmShot::Draft hud{.id = "h"};
    hud.surface = FilmSurface{FilmSurfaceCase::Hud{}};
    EXPECT_EQ(FilmTake::readinessMarkers(FilmShot(widgets)), std::vector<std::string>{"helper-ready"});
    EXPECT_TRUE(FilmTake::readinessMarkers(FilmShot(empty)).empty());
    EXPECT_TRUE(FilmTake::readinessMarkers(FilmShot(hud)).empty());
}

TEST(FilmStagedRecord, CentresItsMappingOnTheStageFrameAndTurnsFramesTopLeft) {
    const FilmStagedRecord record({100.5, 50.5, 1280, 720}, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 900);
    // The mapping's origin is rounded, from 100.5 and 50.5 to 101 and 51, while the record itself
    // keeps the halves.
    EXPECT_EQ(record.mapping().stageFrame(), (FilmRect{101, 51, 1280, 720}));
    // Cocoa measures y up from the bottom, so the top-left y is 900 - 50.5 - 720 = 129.5.
    EXPECT_EQ(record.stageFrameTopLeft(), (FilmRect{100.5, 129.5, 1280, 720}));
    EXPECT_EQ(record.screenFrameTopLeft(), (FilmRect{0, 0, 1440, 900}));
    const FilmStagedRecord fromMapping(record.mapping(), record.screenFrame, record.visibleFrame);
    EXPECT_EQ(fromMapping.stageFrameCocoa, (FilmRect{101, 51, 1280, 720}));
    EXPECT_EQ(fromMapping.mainDisplayHeight, 900);
}

} // namespace
} // namespace lyrewave
