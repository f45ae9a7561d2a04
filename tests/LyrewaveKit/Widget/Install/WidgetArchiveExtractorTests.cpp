/*
 * Feeds forged ZIP archives to the live extractor and checks both the outcome and what is left on
 * disk. Each row of a table builds an archive, names the expected result and may inspect the
 * staging folder. A workspace keeps the staging folder next to a canary folder, so a write that
 * leaves staging shows up as a changed canary or a stray file. Separate tests cover links that are
 * already on disk before extraction, and the placeholder dependency.
 */
#include "LyrewaveKit/Widget/Install/WidgetArchiveExtractor.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "Platform/Dependencies/Dependencies.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"
#include "tests/support/ZipForge.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// Unix file modes with the type in the high bits: 0120000 marks a symbolic link and 040000 a
// directory, each combined with ordinary permission bits.
constexpr std::uint32_t linkMode = 0120777;
constexpr std::uint32_t folderMode = 040755;
constexpr std::size_t mebibyte = 1 << 20;
constexpr std::string_view manifestText = R"({"id":"clock","name":"Clock","version":"1.0.0"})";
constexpr std::string_view indexText = "<p>clock</p>";
/// What a second file may hold beside the bundle and a first of 32 MiB, to fill the budget exactly.
constexpr std::size_t rest =
    WidgetArchiveExtractor::budget - 32 * mebibyte - manifestText.size() - indexText.size();

ForgedEntry file(std::string name, std::string_view content = "x") {
    return {.name = std::move(name), .data = toBytes(content), .isDeflated = true};
}

// Zeros deflate to very little, so a case can inflate to many mebibytes from a small archive.
ForgedEntry zeros(std::string name, std::size_t size) {
    return {.name = std::move(name), .data = Bytes(size, 0), .isDeflated = true};
}

/// A valid "Clock.lyrpak" and then `more`.
std::vector<ForgedEntry> clock(std::vector<ForgedEntry> more = {}) {
    // The order matters: the folder is entry 0, the manifest 1 and the index 2, so the first entry
    // of `more` has index 3. The damaged and overlapping cases use that number directly.
    std::vector<ForgedEntry> entries = {
        {.name = "Clock.lyrpak/", .mode = folderMode},
        file("Clock.lyrpak/manifest.json", manifestText),
        file("Clock.lyrpak/index.html", indexText),
    };
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

std::vector<Path> everything(const Path& folder) {
    std::vector<Path> all;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        all.push_back(item.path());
    return all;
}

// Asks for the status of the item itself, so a link adds nothing to the total, whatever it points
// to.
std::uint64_t bytesUnder(const Path& folder) {
    std::uint64_t total = 0;
    for (const Path& item : everything(folder))
        if (fs::is_regular_file(fs::symlink_status(item)))
            total += fs::file_size(item);
    return total;
}

/// A workspace with the staging folder "extract" inside, and a canary folder beside it that nothing may
/// touch.
struct Workspace {
    // Staging and canary are derived from root in their initialisers, so root has to stay the
    // first member. The canary sits beside root and is therefore the same folder for every
    // workspace in one scratch folder.
    Path root;
    Path staging = root / "extract";
    Path canary = root.parent_path() / "canary";

    explicit Workspace(const std::string& name) : root(scratchFolder() / ("workspace " + name)) {
        writeFile(canary / "keep.txt", "keep");
    }

    /// "extracts", a case name of `WidgetInstallError`, or "file-system error".
    std::string extract(const Bytes& archive) const {
        // The archive is stored in root, beside staging and not in it, so it doesn't count towards
        // the bytes measured under staging.
        const Path path = root / "download.lyrpak.zip";
        writeFile(path, asText(archive));
        try {
            const Path bundle = await(dependency<WidgetArchiveExtractorKey>().extract(path, staging));
            // A success also has to return the bundle folder itself, not the staging folder around
            // it.
            EXPECT_EQ(bundle, staging / "Clock.lyrpak");
            return "extracts";
        } catch (const WidgetInstallError& error) {
            return error.what();
        } catch (const FileError&) {
            return "file-system error";
        }
    }

    // Needs root to exist, since iterating a missing folder throws. The stray names match the
    // escape cases: from staging, "../evil.js" would land in root, and "../../evil.txt" in root's
    // parent.
    void expectCanaryUntouched() const {
        // Comparing the whole listing catches an added file as well as a missing one.
        EXPECT_EQ(everything(canary), std::vector<Path>{canary / "keep.txt"});
        EXPECT_EQ(readFile(canary / "keep.txt"), "keep");
        for (const Path& item : everything(root))
            EXPECT_FALSE(fs::is_symlink(item)) << item;
        EXPECT_FALSE(fs::exists(root.parent_path() / "evil.js"));
        EXPECT_FALSE(fs::exists(root.parent_path() / "evil.txt"));
        EXPECT_FALSE(fs::exists(root / "evil.js"));
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
    }
};

struct Case {
    std::string name;
    // A function rather than finished bytes, so an archive is built only when its case runs and
    // the large ones don't have to be in memory together.
    std::function<Bytes()> archive;
    std::string expected;
    // Optional, and run after refusals too, so a case can state what a failed extraction may leave
    // behind.
    std::function<void(const Path& staging)> check = {};
};

Bytes damagedFourth() {
    auto entries = clock({zeros("Clock.lyrpak/big.bin", 100'000)});
    // Index 3 is big.bin, so the manifest and the index come before the damaged data.
    entries[3].damage = {5, 6, 7, 8};
    return forgeZip(entries);
}

std::vector<Case> corpus(const Path& canary) {
    // Builds a check for one file. The content is copied into a string because the check runs
    // after this call has returned. The file must be a regular one in its own right, so a link to
    // a file with the right content fails. The existence test keeps a missing file to a single
    // failure instead of an attempt to read it.
    const auto has = [](std::string relative, std::string_view expected = "x") {
        return [relative, content = std::string(expected)](const Path& staging) {
            EXPECT_EQ(fs::symlink_status(staging / relative).type(), fs::file_type::regular) << relative;
            if (fs::exists(staging / relative))
                EXPECT_EQ(readFile(staging / relative), content);
        };
    };
    // Built once and captured by value. The names run from 0 to 49999, so finding the last one
    // shows that extraction reached the end of the list.
    std::vector<ForgedEntry> empties = clock();
    for (int index = 0; index < 50'000; ++index)
        empties.push_back({.name = "Clock.lyrpak/e/" + std::to_string(index)});
    return {
        {"valid bundle", [] { return forgeZip(clock()); }, "extracts",
         has("Clock.lyrpak/index.html", indexText)},
        {"parent escape", [] { return forgeZip(clock({file("../evil.js")})); }, "unsafeArchive"},
        {"escape through the bundle", [] { return forgeZip(clock({file("Clock.lyrpak/../../evil.js")})); },
         "unsafeArchive"},
        {"climb that stays inside", [] { return forgeZip(clock({file("Clock.lyrpak/a/../b.js")})); },
         "unsafeArchive"},
        {"absolute path into the canary",
         [canary] { return forgeZip(clock({file((canary / "evil.js").string())})); }, "unsafeArchive"},
        {"double slash", [] { return forgeZip(clock({file("//evil.js")})); }, "unsafeArchive"},
        {"names with two dots",
         [] { return forgeZip(clock({file("Clock.lyrpak/notes..txt"), file("..foo")})); }, "extracts",
         [has](const Path& staging) {
             // Only a path piece that is exactly ".." counts as a climb; dots within a longer name
             // are ordinary characters. The second file also shows that a plain file beside the
             // bundle doesn't upset the layout check.
             has("Clock.lyrpak/notes..txt")(staging);
             has("..foo")(staging);
         }},
        {"backslashes", [] { return forgeZip(clock({file("Clock.lyrpak\\..\\..\\evil.txt")})); }, "extracts",
         has("Clock.lyrpak\\..\\..\\evil.txt")},
        {"dot piece", [] { return forgeZip(clock({file("Clock.lyrpak/./x.txt")})); }, "extracts",
         has("Clock.lyrpak/x.txt")},
        {"empty name", [] { return forgeZip(clock({file("")})); }, "corruptArchive"},
        {"local name that escapes",
         [] {
             // The entry's local name differs from its listed name. The file must appear under the
             // listed name, and the escaping local name must have no effect.
             auto entry = file("Clock.lyrpak/fine.txt");
             entry.localName = "../../evil.txt";
             return forgeZip(clock({entry}));
         },
         "extracts", has("Clock.lyrpak/fine.txt")},
        {"NUL in a name", [] { return forgeZip(clock({file(std::string("Clock.lyrpak/a\0/../../x", 23))})); },
         "unsafeArchive"},
        {"drive letter", [] { return forgeZip(clock({file("C:/evil.txt")})); }, "extracts",
         has("C:/evil.txt")},

        {"link out",
         [] {
             return forgeZip(
                 clock({{.name = "Clock.lyrpak/p", .data = toBytes("../../etc/passwd"), .mode = linkMode}}));
         },
         "unsafeArchive"},
        {"link inside",
         [] {
             // The target lies within the bundle, yet the entry is refused like one that points
             // outside: the rule is about being a link, not about where it leads.
             return forgeZip(
                 clock({{.name = "Clock.lyrpak/i", .data = toBytes("index.html"), .mode = linkMode}}));
         },
         "unsafeArchive"},
        {"link bits from MS-DOS",
         [] {
             // The mode bits count even when the entry says it was made on MS-DOS, so a link can't
             // pass by claiming another system.
             return forgeZip(clock(
                 {{.name = "Clock.lyrpak/i", .data = toBytes("index.html"), .mode = linkMode, .madeBy = 0}}));
         },
         "unsafeArchive"},
        {"link before a large file",
         [] {
             // The link comes first, so the absence of after.bin shows that the refusal takes
             // effect before the later 16 MiB are written.
             return forgeZip(
                 clock({{.name = "Clock.lyrpak/i", .data = toBytes("index.html"), .mode = linkMode},
                        zeros("Clock.lyrpak/after.bin", 16 * mebibyte)}));
         },
         "unsafeArchive",
         [](const Path& staging) { EXPECT_FALSE(fs::exists(staging / "Clock.lyrpak/after.bin")); }},
        {"FIFO", [] { return forgeZip(clock({{.name = "Clock.lyrpak/fifo", .mode = 0010644}})); }, "extracts",
         has("Clock.lyrpak/fifo", "")},
        {"setuid",
         [] {
             return forgeZip(clock({{.name = "Clock.lyrpak/run", .data = toBytes("x"), .mode = 0104755}}));
         },
         "extracts",
         [has](const Path& staging) {
             has("Clock.lyrpak/run")(staging);
             struct stat status{};
             ASSERT_EQ(::stat((staging / "Clock.lyrpak/run").c_str(), &status), 0);
             // The mask covers setuid, setgid, the sticky bit and the three execute bits. The
             // entry asks for 0104755, and none of those bits may survive.
             EXPECT_EQ(status.st_mode & 07111, 0U);
         }},
        {"folder by its mode alone",
         [] { return forgeZip(clock({{.name = "Clock.lyrpak/sub", .mode = folderMode}})); }, "extracts",
         [](const Path& staging) { EXPECT_TRUE(fs::is_directory(staging / "Clock.lyrpak/sub")); }},

        {"exactly the budget",
         [] {
             // The manifest is 47 bytes and the index 12, so 32 MiB, `rest` and those 59 bytes add
             // up to the budget exactly. The limit is inclusive.
             return forgeZip(
                 clock({zeros("Clock.lyrpak/a.bin", 32 * mebibyte), zeros("Clock.lyrpak/b.bin", rest)}));
         },
         "extracts",
         [](const Path& staging) { EXPECT_EQ(bytesUnder(staging), WidgetArchiveExtractor::budget); }},
        {"one byte past the budget",
         [] {
             // The same files with one byte more, which pins the edge of the limit from the other
             // side.
             return forgeZip(
                 clock({zeros("Clock.lyrpak/a.bin", 32 * mebibyte), zeros("Clock.lyrpak/b.bin", rest + 1)}));
         },
         "unsafeArchive"},
        {"declares a tiny size, inflates past the budget",
         [] {
             // The header promises 10 bytes while the data inflates to 65 MiB. The budget
             // therefore has to be counted on bytes that really come out, not on declared sizes.
             auto entry = zeros("Clock.lyrpak/a.bin", 65 * mebibyte);
             entry.declaredSize = 10;
             return forgeZip(clock({entry}));
         },
         "unsafeArchive"},
        {"declares nearly 4 GiB, holds a few bytes",
         [] {
             // The reverse: a huge declared size with four real bytes is no reason to refuse. The
             // value stays 15 below 0xFFFFFFFF, which has a special meaning in ZIP.
             auto entry = file("Clock.lyrpak/a.txt", "tiny");
             entry.declaredSize = 0xFFFF'FFF0;
             return forgeZip(clock({entry}));
         },
         "extracts", has("Clock.lyrpak/a.txt", "tiny")},
        {"bomb of zeros", [] { return forgeZip(clock({zeros("Clock.lyrpak/bomb.bin", 256 * mebibyte)})); },
         "unsafeArchive",
         [](const Path& staging) { EXPECT_LE(bytesUnder(staging), WidgetArchiveExtractor::budget); }},
        {"overlapping records",
         [] {
             auto entries = clock({zeros("Clock.lyrpak/big.bin", 8 * mebibyte)});
             // Adds 19 records that share the data of entry 3. Together with the original that is
             // 20 files of 8 MiB, or 160 MiB of output from one stored copy, so the budget must
             // cover the sum over all entries.
             for (int copy = 1; copy < 20; ++copy) {
                 ForgedEntry record = zeros("Clock.lyrpak/big" + std::to_string(copy) + ".bin", 8 * mebibyte);
                 record.sharesLocalOf = 3;
                 entries.push_back(record);
             }
             return forgeZip(entries);
         },
         "unsafeArchive"},
        {"size marker without its ZIP64 field",
         [] {
             auto entry = file("Clock.lyrpak/a.txt");
             // All ones in the 32-bit size field means that the real size is in a ZIP64 extra
             // field. With no such field the size is unknown, and the archive counts as corrupt.
             entry.declaredSize = 0xFFFF'FFFF;
             return forgeZip(clock({entry}));
         },
         "corruptArchive"},
        {"50,000 empty files", [empties] { return forgeZip(empties); }, "extracts",
         [](const Path& staging) { EXPECT_TRUE(fs::exists(staging / "Clock.lyrpak/e/49999")); }},

        {"duplicate files",
         [] {
             // Entries are written in archive order and a later file replaces an earlier one of
             // the same name.
             return forgeZip(
                 clock({file("Clock.lyrpak/a.txt", "first"), file("Clock.lyrpak/a.txt", "second")}));
         },
         "extracts", has("Clock.lyrpak/a.txt", "second")},
        {"file over a folder",
         [] {
             // Order decides the error. A file that meets an existing folder is reported as a
             // corrupt archive, while the next case, a folder that meets an existing file,
             // surfaces as a FileError.
             return forgeZip(
                 clock({{.name = "Clock.lyrpak/sub/", .mode = folderMode}, file("Clock.lyrpak/sub")}));
         },
         "corruptArchive"},
        {"folder over a file",
         [] {
             return forgeZip(
                 clock({file("Clock.lyrpak/sub"), {.name = "Clock.lyrpak/sub/", .mode = folderMode}}));
         },
         "file-system error"},
        {"file below a file",
         [] { return forgeZip(clock({file("Clock.lyrpak/a"), file("Clock.lyrpak/a/b")})); },
         "file-system error"},
        {"names that differ in case", [] { return forgeZip(clock({file("Clock.lyrpak/Index.html", "I")})); },
         "extracts",
         [has](const Path& staging) {
             // Relies on a file system that tells case apart. On one that folds case, the later
             // entry would replace the first and index.html would read "I".
             has("Clock.lyrpak/Index.html", "I")(staging);
             has("Clock.lyrpak/index.html", indexText)(staging);
         }},
        {"normalisation twins",
         [] {
             // Both names display alike, but one uses a single code point and the other an "e"
             // followed by a combining accent. They have to remain two files, each with its own
             // content.
             return forgeZip(clock(
                 {file("Clock.lyrpak/caf\u00e9.html", "C"), file("Clock.lyrpak/cafe\u0301.html", "D")}));
         },
         "extracts",
         [has](const Path& staging) {
             has("Clock.lyrpak/caf\u00e9.html", "C")(staging);
             has("Clock.lyrpak/cafe\u0301.html", "D")(staging);
         }},

        {"files at the top", [] { return forgeZip({file("manifest.json"), file("index.html")}); },
         "unexpectedLayout"},
        {"folder without the extension",
         [] { return forgeZip({file("Clock/manifest.json"), file("Clock/index.html")}); },
         "unexpectedLayout"},
        {"two bundles", [] { return forgeZip(clock({file("Other.lyrpak/index.html")})); },
         "unexpectedLayout"},
        {"extension in capitals", [] { return forgeZip({file("Clock.LYRPAK/manifest.json")}); },
         "unexpectedLayout"},
        {"resource-fork folder beside",
         [] { return forgeZip(clock({file("__MACOSX/Clock.lyrpak/._index.html")})); }, "extracts"},
        {"empty archive", [] { return forgeZip({}); }, "unexpectedLayout"},
        {"bundle as a file", [] { return forgeZip({file("Clock.lyrpak")}); }, "unexpectedLayout"},

        {"not a ZIP", [] { return toBytes("this is no archive, only text that is long enough to look at"); },
         "corruptArchive"},
        {"end record cut off",
         [] {
             // The fixed part of an end record is 22 bytes long, so losing the last 12 leaves it
             // incomplete.
             Bytes archive = forgeZip(clock());
             archive.resize(archive.size() - 12);
             return archive;
         },
         "corruptArchive"},
        {"damaged deflate in the fourth entry", damagedFourth, "corruptArchive",
         [has](const Path& staging) {
             // Files extracted before the damage stay in staging: a failed extraction doesn't
             // clear up after itself, so its caller can't assume an empty folder.
             has("Clock.lyrpak/manifest.json", manifestText)(staging);
             has("Clock.lyrpak/index.html", indexText)(staging);
         }},
        {"wrong CRC",
         [] {
             auto entry = file("Clock.lyrpak/a.txt", "checked by nobody");
             // The stored checksum isn't compared with the data, so the entry extracts with its
             // content unchanged.
             entry.crc = 0x1234'5678;
             return forgeZip(clock({entry}));
         },
         "extracts", has("Clock.lyrpak/a.txt", "checked by nobody")},
        {"encrypted entry",
         [] {
             auto entry = file("Clock.lyrpak/a.txt");
             // Bit 0 of a ZIP entry's flags marks it as encrypted.
             entry.flags = 1;
             return forgeZip(clock({entry}));
         },
         "corruptArchive"},
        {"unknown method",
         [] {
             auto entry = file("Clock.lyrpak/a.txt");
             entry.method = 14;
             return forgeZip(clock({entry}));
         },
         "corruptArchive"},
        {"UTF-8 flag over a byte that is no UTF-8",
         [] {
             // Flag 0x800 declares the name to be UTF-8, where the byte 0xFF can't occur. Without
             // the flag the name is read as CP437, as in the last case, where 0x82 becomes an e
             // with an acute accent.
             auto entry = file("Clock.lyrpak/\xFF.txt");
             entry.flags = 0x800;
             return forgeZip(clock({entry}));
         },
         "corruptArchive"},
        {"stub before the archive", [] { return forgeZip(clock(), Bytes(200, 'S')); }, "extracts",
         has("Clock.lyrpak/index.html", indexText)},
        {"CP437 name", [] { return forgeZip(clock({file("Clock.lyrpak/caf\x82.txt")})); }, "extracts",
         has("Clock.lyrpak/caf\u00e9.txt")},
    };
}

class WidgetArchiveExtractorTest : public testing::Test {
protected:
    DependencyOverride<WidgetArchiveExtractorKey> live{WidgetArchiveExtractor::live()};
};

TEST_F(WidgetArchiveExtractorTest, HostileArchivesAreRefusedOrExtractedInsideTheStagingFolder) {
    int number = 0;
    // Must be the same path that Workspace derives for its canary; otherwise the absolute-path
    // case would aim at a folder nobody checks.
    for (const Case& entry : corpus(scratchFolder() / "canary")) {
        SCOPED_TRACE(entry.name);
        const Workspace workspace("case " + std::to_string(++number));
        EXPECT_EQ(workspace.extract(entry.archive()), entry.expected);
        if (entry.check)
            entry.check(workspace.staging);
        // Runs before the workspace is removed, because it walks root. Removing root after each
        // case keeps the large outputs from piling up on disk.
        workspace.expectCanaryUntouched();
        fs::remove_all(workspace.root);
    }
}

TEST_F(WidgetArchiveExtractorTest, AFolderLinkedOutOfTheStagingFolderIsNotWrittenThrough) {
    const Workspace workspace("linked");
    fs::create_directories(workspace.staging / "Clock.lyrpak");
    // The link is on disk before extraction and the archive holds only a plain file, so looking at
    // the entries alone can't reveal the problem. The extractor has to notice the link in the
    // existing folder.
    fs::create_directory_symlink(workspace.canary, workspace.staging / "Clock.lyrpak" / "assets");
    EXPECT_EQ(workspace.extract(forgeZip(clock({file("Clock.lyrpak/assets/evil.js")}))), "unsafeArchive");
    // The general canary check doesn't fit here: it rejects any link under root, and this test has
    // planted one.
    EXPECT_FALSE(fs::exists(workspace.canary / "evil.js"));
}

TEST_F(WidgetArchiveExtractorTest, AStagingFolderReachedThroughALinkExtracts) {
    const Workspace workspace("real");
    const Path linked = scratchFolder() / "linked workspace";
    // Here the link lies above the staging folder, on a path the caller chose, and that is
    // allowed. The result keeps the caller's spelling instead of the resolved path, while the file
    // is read back through the real folder.
    fs::create_directory_symlink(workspace.root, linked);
    const Path archive = workspace.root / "archive.zip";
    writeFile(archive, asText(forgeZip(clock())));
    EXPECT_EQ(await(dependency<WidgetArchiveExtractorKey>().extract(archive, linked / "extract")),
              linked / "extract" / "Clock.lyrpak");
    EXPECT_EQ(readFile(workspace.staging / "Clock.lyrpak/index.html"), indexText);
}

TEST(WidgetArchiveExtractorPlaceholderTest, ReportsItselfAndFailsAsACorruptArchive) {
    const Path staging = scratchFolder() / "extract";
    try {
        (void)await(
            placeholderDependency<WidgetArchiveExtractorKey>().extract(scratchFolder() / "a.zip", staging));
        ADD_FAILURE() << "the placeholder extracted";
    } catch (const WidgetInstallError& error) {
        EXPECT_EQ(error, WidgetInstallError(WidgetInstallError::Kind::corruptArchive));
    }
    EXPECT_TRUE(logged("Unimplemented: 'WidgetArchiveExtractor.extract'"));
    // The placeholder must fail before it touches the disk.
    EXPECT_FALSE(fs::exists(staging));
    // Removes the expected line so that it can't affect a later look at the log.
    clearLog();
}

} // namespace
} // namespace lyrewave::test
