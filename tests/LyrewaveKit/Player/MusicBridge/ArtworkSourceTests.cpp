/*
 * Checks what loading an artwork address gives: the bytes with a four-character type code, or a
 * refusal. A helper turns the returned value and the thrown error into one variant, so a single
 * table can list both outcomes. The files that the table points to are written to a scratch folder
 * beforehand.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"
#include "Platform/Scripting/ScriptError.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

/// The bytes and type of the artwork, or the error number of a refusal.
std::variant<ScriptBytes, std::optional<std::int64_t>> loaded(const std::string& url) {
    try {
        return ArtworkSource::load(url, ArtworkSource::sharedSession(), 1s);
    } catch (const ScriptError& error) {
        // The number is itself optional, so an error without one would differ from the expected
        // refusal and fail the case.
        return error.number();
    }
}

TEST(ArtworkSource, LoadsDataAndLocalFileAddressesOfAtMostTheSizeLimit) {
    const std::uint32_t png = fourCharacterCode("PNGf");
    const std::uint32_t jpeg = fourCharacterCode("JPEG");
    const std::uint32_t raw = fourCharacterCode("rdat");
    // The space in the folder name lets the table reach the same file by a raw space and by "%20".
    const Path folder = scratchFolder() / "art work";
    writeFile(folder / "cover.jpg", "\xff\xd8\xff\xe0");
    writeFile(folder / "big", std::string(ArtworkSource::sizeLimit + 1, 'b'));
    // A folder with an image's name exists on disk, yet has to be refused like a missing file.
    std::filesystem::create_directories(folder / "folder.png");
    const std::string limit(ArtworkSource::sizeLimit, 'a');
    const std::string past(ArtworkSource::sizeLimit + 1, 'a');
    const std::optional<std::int64_t> refused = -1708;

    // The type follows the leading bytes: FF D8 FF is a JPEG even where the address declares
    // nothing. Percent escapes are undone before base64, so "%2F9j%2F" becomes "/9j/", and a
    // broken escape such as "%zz" stays as written. A file address may have an empty host or
    // localhost.
    const std::pair<std::string, std::variant<ScriptBytes, std::optional<std::int64_t>>> cases[] = {
        {"data:image/png;base64,iVBORw0KGgo=", ScriptBytes{toBytes("\x89PNG\r\n\x1a\n"), png}},
        {"data:image/jpeg;base64,%2F9j%2F", ScriptBytes{toBytes("\xff\xd8\xff"), jpeg}},
        {"data:,%FF%D8%FFx", ScriptBytes{toBytes("\xff\xd8\xffx"), jpeg}},
        {"data:text/plain,plain%zz", ScriptBytes{toBytes("plain%zz"), raw}},
        {"data:image/png;base64,not base64", refused},
        {"data:no comma", refused},
        {"data:," + limit, ScriptBytes{toBytes(limit), raw}},
        // Within twice the limit as written, past it once read.
        {"data:," + past, refused},
        {"file://" + (folder / "cover.jpg").string(), ScriptBytes{toBytes("\xff\xd8\xff\xe0"), jpeg}},
        {"file://localhost" + (folder / "cover.jpg").string(),
         ScriptBytes{toBytes("\xff\xd8\xff\xe0"), jpeg}},
        {"file://" + folder.parent_path().string() + "/art%20work/cover.jpg",
         ScriptBytes{toBytes("\xff\xd8\xff\xe0"), jpeg}},
        {"file://elsewhere" + (folder / "cover.jpg").string(), refused},
        {"file://" + (folder / "folder.png").string(), refused},
        {"file://" + (folder / "big").string(), refused},
        {"file://" + (folder / "missing.png").string(), refused},
        {"ftp://example.org/cover.png", refused},
    };
    // The message is cut because two of the addresses are longer than the size limit.
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(loaded(url), expected) << url.substr(0, 80);
}

} // namespace
} // namespace lyrewave::test
