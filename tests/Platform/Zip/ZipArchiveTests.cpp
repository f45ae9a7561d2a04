/*
 * Checks what ZipArchive reports and reads, by building archives byte by byte with forgeZip or
 * with the zip tool and comparing names, modes, kinds and data with expected values. Forged bytes
 * usually go through write into a numbered scratch file, which a ZipArchive then opens; entries
 * and content gather its listing and data. Failures are compared as libzip codes, which zipErrorOf
 * takes from a thrown ZipError. The last test renders whole archives as text with reading, so that
 * opening from memory and opening from a file can be compared in one step.
 */
#include "Platform/Zip/ZipArchive.h"
#include "Platform/Zip/ZipError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ZipForge.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <zip.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// The counter lives as long as the process, so a second call writes "forged 2.zip" and leaves the
// archive of the first in place. Tests may therefore hold several forged archives at once.
Path write(const Bytes& archive) {
    static int made = 0;
    const Path path = scratchFolder() / ("forged " + std::to_string(++made) + ".zip");
    writeFile(path, asText(archive));
    return path;
}

std::vector<ZipEntry> entries(const ZipArchive& archive) {
    std::vector<ZipEntry> all;
    for (std::size_t index = 0; index < archive.count(); ++index)
        all.push_back(archive.entry(index));
    return all;
}

// Joins the chunks in the order they arrive. If the read throws midway, the exception leaves here
// and the partial data is lost, so a caller gets the whole content or nothing.
std::string content(const ZipArchive& archive, std::size_t index) {
    std::string data;
    archive.read(index, 65536, [&](ByteView chunk) { data += asText(chunk); });
    return data;
}

// Turns a ZipError into its code and a normal return into ZIP_ER_OK, which is 0. An exception of
// another type passes through and fails the test that called it.
int zipErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZipError& error) {
        return error.code();
    }
    return ZIP_ER_OK;
}

// A directory is recognised by its mode or by a trailing slash: "sub" has only the mode, "folder/"
// with mode 0 only the slash. The fifo's mode 010644 is passed on unchanged although its kind is
// given as file, so the kind alone does not prove that the mode is a regular file's.
TEST(ZipArchive, ListsEntriesInCentralOrderWithTheirModesAndKindsApplyingNone) {
    const Path path = write(forgeZip({
        {.name = "Clock.lyrpak/", .mode = 040755},
        {.name = "Clock.lyrpak/index.html", .data = toBytes("<p>tick</p>"), .isDeflated = true},
        {.name = "Clock.lyrpak/sub", .mode = 040700},
        {.name = "Clock.lyrpak/passwd", .data = toBytes("../../etc/passwd"), .mode = 0120777},
        {.name = "Clock.lyrpak/dos-link", .data = toBytes("index.html"), .mode = 0120777, .madeBy = 0},
        {.name = "Clock.lyrpak/fifo", .mode = 010644},
        {.name = "Clock.lyrpak/setuid", .data = toBytes("#!"), .mode = 0104755},
        {.name = "Clock.lyrpak/index.html", .data = toBytes("<p>tock</p>")},
        {.name = "folder/", .mode = 0},
    }));
    const ZipArchive archive(path);
    EXPECT_THAT(entries(archive),
                testing::ElementsAre(ZipEntry{"Clock.lyrpak/", 040755, ZipEntryKind::directory},
                                     ZipEntry{"Clock.lyrpak/index.html", 0100644, ZipEntryKind::file},
                                     ZipEntry{"Clock.lyrpak/sub", 040700, ZipEntryKind::directory},
                                     ZipEntry{"Clock.lyrpak/passwd", 0120777, ZipEntryKind::symbolicLink},
                                     ZipEntry{"Clock.lyrpak/dos-link", 0120777, ZipEntryKind::symbolicLink},
                                     ZipEntry{"Clock.lyrpak/fifo", 010644, ZipEntryKind::file},
                                     ZipEntry{"Clock.lyrpak/setuid", 0104755, ZipEntryKind::file},
                                     ZipEntry{"Clock.lyrpak/index.html", 0100644, ZipEntryKind::file},
                                     ZipEntry{"folder/", 0, ZipEntryKind::directory}));
    // Both entries of the same name, each with its own data; the link's target is only data.
    EXPECT_EQ(content(archive, 1), "<p>tick</p>");
    EXPECT_EQ(content(archive, 7), "<p>tock</p>");
    EXPECT_EQ(content(archive, 3), "../../etc/passwd");
    // Listing the entries and reading their data must not create anything on disk.
    EXPECT_FALSE(fs::exists(scratchFolder() / "Clock.lyrpak"));
}

TEST(ZipArchive, ReadsWhatTheZipToolMakesWithItsLinksAndModes) {
    const Path source = scratchFolder() / "source";
    writeFile(source / "Clock.lyrpak/manifest.json", "{}");
    writeFile(source / "Clock.lyrpak/run.sh", "echo");
    fs::permissions(source / "Clock.lyrpak/run.sh", fs::perms(0750));
    // The target is relative and need not resolve for the archive: its text, "manifest.json", is
    // what the link's entry holds as data.
    fs::create_symlink("manifest.json", source / "Clock.lyrpak/link");
    const Path path = scratchFolder() / "made.zip";
    // The -y option stores the link itself; without it zip would follow the link and store "{}" as
    // a regular file. The three names are spelled out so that the entry order is fixed. The second
    // "sh" fills $0, which makes source $1 and path $2, and the quotes keep any spaces in them.
    ChildProcess zip({"sh", "-c",
                      "cd \"$1\" && zip -q -y -r \"$2\" Clock.lyrpak/manifest.json Clock.lyrpak/run.sh "
                      "Clock.lyrpak/link",
                      "sh", source, path});
    ASSERT_EQ(zip.wait(), 0) << zip.errors();

    const ZipArchive archive(path);
    EXPECT_THAT(entries(archive),
                testing::ElementsAre(ZipEntry{"Clock.lyrpak/manifest.json", 0100644, ZipEntryKind::file},
                                     ZipEntry{"Clock.lyrpak/run.sh", 0100750, ZipEntryKind::file},
                                     ZipEntry{"Clock.lyrpak/link", 0120777, ZipEntryKind::symbolicLink}));
    EXPECT_EQ(content(archive, 0), "{}");
    EXPECT_EQ(content(archive, 2), "manifest.json");
}

TEST(ZipArchive, NamesComeFromTheCentralDirectoryAsTheDefaultGuessDecodesThem) {
    const ZipArchive archive(write(forgeZip({
        {.name = "Clock.lyrpak/fine.txt", .localName = "../../evil.txt"},
        {.name = std::string("Clock.lyrpak/a\0/../../x", 23)},
        {.name = "caf\x82.txt"},
        {.name = "caf\xc3\xa9.txt"},
        {.name = "Clock.lyrpak\\..\\evil.txt"},
    })));
    // The NUL comes back as a space, and the text after it is kept; the explicit length of 23 is
    // what carries it past the NUL into the forged name. Byte 0x82 is é in code page 437, so it
    // gives the same name as the UTF-8 bytes c3 a9. Backslashes and ".." stay as they are, so a
    // caller that extracts has to judge the names itself.
    const std::vector<std::string> names = {"Clock.lyrpak/fine.txt", "Clock.lyrpak/a /../../x", "café.txt",
                                            "café.txt", "Clock.lyrpak\\..\\evil.txt"};
    for (std::size_t index = 0; index < names.size(); ++index)
        EXPECT_EQ(archive.entry(index).name, names[index]) << index;

    // Flagged UTF-8, but not.
    EXPECT_EQ(zipErrorOf([&] { ZipArchive(write(forgeZip({{.name = "\xff.txt", .flags = 0x800}}))); }),
              ZIP_ER_INCONS);
}

TEST(ZipArchive, StreamsDataInChunksWithoutCheckingItsCRC) {
    // The pattern repeats every 251 bytes, which does not divide the chunk size: byte 65536 has
    // the value 175, not 0. A chunk that is repeated, dropped or out of order therefore changes
    // the result.
    Bytes large(300'000);
    for (std::size_t index = 0; index < large.size(); ++index)
        large[index] = static_cast<std::uint8_t>(index * 7 % 251);
    const ZipArchive archive(write(forgeZip({
        {.name = "large", .data = large, .isDeflated = true},
        {.name = "wrong crc", .data = toBytes("whole"), .isDeflated = true, .crc = 1},
        {.name = "stored, wrong crc", .data = toBytes("whole"), .crc = 1},
    })));
    Bytes read;
    std::size_t largest = 0;
    archive.read(0, 65536, [&](ByteView chunk) {
        largest = std::max(largest, chunk.size());
        read.insert(read.end(), chunk.begin(), chunk.end());
    });
    EXPECT_EQ(read, large);
    // The size passed to read is an upper limit that is also reached, since 300,000 bytes span
    // more than four full chunks.
    EXPECT_EQ(largest, 65536U);
    // Both the deflated and the stored entry are delivered in spite of the wrong sum, so a read
    // that completes does not prove that the data is intact.
    EXPECT_EQ(content(archive, 1), "whole");
    EXPECT_EQ(content(archive, 2), "whole");

    // The sink's own failure stops the reading and comes out as it is.
    std::size_t chunks = 0;
    EXPECT_THROW(archive.read(0, 1000,
                              [&](ByteView) {
                                  if (++chunks == 3)
                                      throw std::length_error("budget");
                              }),
                 std::length_error);
    // At most 1000 bytes a chunk, the entry would need at least 300 calls; a count of 3 shows that
    // the sink is not called again after it throws.
    EXPECT_EQ(chunks, 3U);
}

TEST(ZipArchive, RefusesWhatItCannotReadWithTheReadersReason) {
    Bytes large(100'000, 'x');
    // Opening succeeds although none of these entries can be read: each failure appears only when
    // its own data is asked for.
    const ZipArchive archive(write(forgeZip({
        {.name = "damaged", .data = large, .isDeflated = true, .damage = {0, 1, 2}},
        {.name = "encrypted", .data = toBytes("secret"), .flags = 1},
        {.name = "unknown method", .data = toBytes("data"), .method = 77},
    })));
    EXPECT_EQ(zipErrorOf([&] { (void)content(archive, 0); }), ZIP_ER_ZLIB);
    EXPECT_EQ(zipErrorOf([&] { (void)content(archive, 1); }), ZIP_ER_NOPASSWD);
    EXPECT_EQ(zipErrorOf([&] { (void)content(archive, 2); }), ZIP_ER_COMPNOTSUPP);

    writeFile(scratchFolder() / "not.zip", "PK but nothing more");
    EXPECT_EQ(zipErrorOf([] { ZipArchive(scratchFolder() / "not.zip"); }), ZIP_ER_NOZIP);
    Bytes cut = forgeZip({{.name = "a", .data = toBytes("a")}});
    // The record that ends an archive takes at least 22 bytes, so losing the last 10 leaves it
    // incomplete and the archive is not recognised.
    cut.resize(cut.size() - 10);
    EXPECT_EQ(zipErrorOf([&] { ZipArchive(write(cut)); }), ZIP_ER_NOZIP);
    // A path with no file fails as a FileError, whereas a file that is no archive fails as a
    // ZipError.
    EXPECT_THROW(ZipArchive(scratchFolder() / "missing.zip"), FileError);

    // A program before the archive, its offsets adjusted as for a self-extracting archive, is read past.
    const Path archivePath = write(forgeZip({{.name = "a", .data = toBytes("after the stub")}}));
    writeFile(scratchFolder() / "stub", std::string(200, '#'));
    const Path joined = scratchFolder() / "self-extracting.zip";
    ChildProcess adjust({"sh", "-c", "cat \"$1\" \"$2\" > \"$3\" && zip -q -A \"$3\"", "sh",
                         scratchFolder() / "stub", archivePath, joined});
    ASSERT_EQ(adjust.wait(), 0) << adjust.errors();
    EXPECT_EQ(content(ZipArchive(joined), 0), "after the stub");
}

/// What a reader makes of an archive: its entries with their data or the error of each, or the error of
/// the opening itself.
std::string reading(const std::function<ZipArchive()>& open) {
    std::string seen;
    try {
        // Opening happens inside the try, which is why the caller passes a function and not a
        // finished archive.
        const ZipArchive archive = open();
        for (std::size_t index = 0; index < archive.count(); ++index) {
            const ZipEntry entry = archive.entry(index);
            // The mode is written in decimal, so 0100644 appears as 33188.
            seen += entry.name + ' ' + std::to_string(entry.mode) + ": ";
            // The data is appended while the action runs and the code after it, which gives
            // "<p>tock</p>0" for a good read. When content throws, nothing of the entry's data is
            // added and only the code follows the colon.
            seen += std::to_string(zipErrorOf([&] { seen += content(archive, index); })) + '\n';
        }
    } catch (const ZipError& error) {
        seen += "refused " + std::to_string(error.code());
    }
    return seen;
}

TEST(ZipArchive, AnArchiveInMemoryReadsAsItsFileDoes) {
    Bytes cut = forgeZip({{.name = "a", .data = toBytes("a")}});
    cut.resize(cut.size() - 10);
    Bytes stub(200, '#');
    const Bytes valid = forgeZip({{.name = "after the stub", .data = toBytes("data"), .isDeflated = true}});
    // Unlike the self-extracting archive above, the offsets are not adjusted here and fall 200
    // bytes short. The test does not fix what comes of that, only that memory and file agree on
    // it.
    stub.insert(stub.end(), valid.begin(), valid.end());
    const std::vector<Bytes> archives = {
        forgeZip({
            {.name = "Clock.lyrpak/", .mode = 040755},
            {.name = "Clock.lyrpak/index.html", .data = toBytes("<p>tick</p>"), .isDeflated = true},
            {.name = "Clock.lyrpak/link", .data = toBytes("../x"), .mode = 0120777},
            {.name = "Clock.lyrpak/index.html", .data = toBytes("<p>tock</p>"), .crc = 1},
            {.name = "caf\x82.txt", .data = toBytes("cp437")},
            {.name = "damaged", .data = Bytes(100'000, 'x'), .isDeflated = true, .damage = {0, 1, 2}},
            {.name = "encrypted", .data = toBytes("secret"), .flags = 1},
            {.name = "unknown method", .data = toBytes("data"), .method = 77},
        }),
        forgeZip({{.name = "\xff.txt", .flags = 0x800}}),
        toBytes("PK but nothing more"),
        cut,
        stub,
        {},
    };
    for (const Bytes& archive : archives) {
        const Path file = write(archive);
        EXPECT_EQ(reading([&] { return ZipArchive(archive); }), reading([&] { return ZipArchive(file); }))
            << asText(archive).substr(0, 40);
    }
    // Equal readings alone would also result if both ways failed alike, so one entry's actual text
    // is checked too.
    EXPECT_THAT(reading([&] { return ZipArchive(archives[0]); }),
                testing::HasSubstr("Clock.lyrpak/index.html 33188: <p>tock</p>0\n"));
}

} // namespace
} // namespace lyrewave::test
