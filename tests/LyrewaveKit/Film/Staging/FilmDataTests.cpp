/*
 * Checks what film staging reads from disk: the album catalogue, names for image files, numbers in
 * saved JSON, and a Last.fm profile with its tracks and albums. The tests write small JSON files
 * into a scratch folder, load them, and compare either the whole result or the error caught by
 * failureOf. A required file that is absent counts as unreadable and one of the wrong shape as
 * malformed, while a count or date in the Last.fm data that cannot be read falls back to its
 * default. Later steps of a test build on the files that earlier ones left in the folder.
 */
#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmData.h"
#include "LyrewaveKit/Film/Staging/FilmSavedJson.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

namespace lyrewave {
namespace {

using test::scratchFolder;
using test::writeFile;

// Hands the error back as a value, so that its kind and detail can be compared in one go, and
// nothing when the code succeeds. Exceptions of other types pass through and fail the test.
std::optional<FilmDataError> failureOf(auto code) {
    try {
        code();
        return std::nullopt;
    } catch (const FilmDataError& error) {
        return error;
    }
}

TEST(FilmAlbumCatalog, LoadsTheCatalogueAndNamesTheFileWhenItCannot) {
    // The space in the folder's name checks that the path goes unchanged both to the file system
    // and into the error.
    const Path data = scratchFolder() / "data dir";
    const Path file = data / "covers/albums.json";
    EXPECT_EQ(failureOf([&] { (void)FilmAlbumCatalog::load(data); }),
              FilmDataError(FilmDataError::Kind::unreadable, file.string()));
    EXPECT_STREQ(FilmDataError(FilmDataError::Kind::unreadable, file.string()).what(),
                 ("cannot read " + file.string()).c_str());

    // In turn: an entry without a title, a list in place of the object, a title that is a number,
    // and text that breaks off. One bad entry is enough to refuse the whole catalogue.
    for (const std::string_view junk : {R"({"03": {"artist": "A", "album": "B"}})", R"([])",
                                        R"({"03": {"artist": "A", "album": "B", "title": 3}})", "{"}) {
        writeFile(file, junk);
        EXPECT_EQ(failureOf([&] { (void)FilmAlbumCatalog::load(data); }),
                  FilmDataError(FilmDataError::Kind::malformed, file.string()))
            << junk;
    }
    // A key that the catalogue does not know, here the year, does no harm.
    writeFile(file, R"({"03": {"artist": "A", "album": "B", "title": "C", "year": 1999}})");
    EXPECT_EQ(FilmAlbumCatalog::load(data).entries.at("03"), (FilmAlbumCatalog::Words{"A", "B", "C"}));
}

TEST(FilmAlbumCatalog, FillsOnlyTheWordsThatTheScriptLeavesOut) {
    const FilmAlbumCatalog catalogue{{{"03", {"A", "B", "C"}}}};
    // The script's title stays, although the catalogue has "C"; only artist and album are filled
    // in.
    const FilmAlbum own = catalogue.resolved({.key = "03", .title = "Own"});
    EXPECT_EQ(own, (FilmAlbum{.key = "03", .title = "Own", .artist = "A", .album = "B"}));

    // An album with all its words needs no entry, so key "09" passes with a catalogue that lacks
    // it and with an empty one.
    const FilmAlbum whole{.key = "09", .title = "T", .artist = "R", .album = "L"};
    EXPECT_EQ(catalogue.resolved(whole), whole);
    EXPECT_EQ(FilmAlbumCatalog{}.resolved(whole), whole);
    // One missing word, here the artist, is enough to need the entry. The error then carries the
    // album's key and not a path.
    const auto error =
        failureOf([&] { (void)catalogue.resolved({.key = "09", .title = "T", .album = "L"}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, FilmDataError(FilmDataError::Kind::missingAlbumWords, "09"));
    EXPECT_STREQ(error->what(), "no title/artist/album for album '09': add it to covers/albums.json "
                                "(Scripts/film/pick_albums.py --album-list)");
    // The cover's path is built from the folder and the key, so an album without words has one
    // too.
    EXPECT_EQ(FilmAlbum{.key = "07"}.coverURL("/film data"), Path("/film data/covers/07.jpg"));
}

TEST(FilmImageFileName, HashesTheTextAsGivenAndKeepsOnlyImageExtensions) {
    // The extension comes from the path of the URL, in lower case. A query or fragment does not
    // count, so "b?f=c.png" gets ".jpg", as do unlisted extensions, missing ones and text that is
    // no URL.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://lastfm.freetls.fastly.net/i/u/300x300/a.PNG", ".png"},
        {"https://img.example/a/b.webp?x=1", ".webp"},
        {"https://img.example/a/b.jpeg", ".jpeg"},
        {"https://img.example/a/b.svg", ".jpg"},
        {"https://img.example/a/b", ".jpg"},
        {"https://img.example/a/b?f=c.png", ".jpg"},
        {"https://img.example/a/b#c.png", ".jpg"},
        {"not a url.png", ".jpg"}};
    for (const auto& [url, extension] : cases) {
        // A SHA-1 hash is 20 bytes, or 40 hex digits, so the extension starts at index 40. The
        // second check finds the first character that is no lowercase hex digit, which must be the
        // dot in that same place.
        const std::string name = filmImageFileName(url);
        EXPECT_EQ(name.substr(40), extension) << url;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 40U) << url;
    }
    // SHA-1 of "abc".
    EXPECT_EQ(filmImageFileName("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d.jpg");
    // The hash keeps the difference in case that the extension loses: both names end in ".png".
    EXPECT_NE(filmImageFileName("https://img.example/A.png"), filmImageFileName("https://img.example/a.png"));
}

TEST(FilmSavedJson, ReadsIntegersLenientlyButNeverBeyond64Bits) {
    // Fractions are cut towards zero, so -12.9 gives -12. The largest value is 2^63 - 1, and one
    // more gives nothing instead of wrapping or stopping at the limit. Text may have a plus sign,
    // but no spaces and nothing after the digits.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {"1234", 1234},
        {R"("1234")", 1234},
        {R"("+7")", 7},
        {"12.9", 12},
        {"-12.9", -12},
        {"true", 1},
        {"false", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"1e19", std::nullopt},
        {"-1e300", std::nullopt},
        {R"("9223372036854775808")", std::nullopt},
        {R"("12a")", std::nullopt},
        {R"("")", std::nullopt},
        {R"(" 12")", std::nullopt},
        {R"("12 ")", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt}};
    for (const auto& [text, value] : cases) {
        const Json json = Json::parse(asBytes(text));
        EXPECT_EQ(FilmSavedJson::savedInteger(&json), value) << text;
    }
    // A null pointer stands for a key that is not there and reads like a JSON null.
    EXPECT_EQ(FilmSavedJson::savedInteger(nullptr), std::nullopt);
}

TEST(FilmSavedJson, BumpsCountsInTheirOwnFormAndSaturates) {
    // Text stays text and numbers stay numbers, but fractions and booleans turn into integers:
    // 12.5 is cut to 12 and becomes 13, true counts as 1 and becomes 2. A sum past 64 bits stops
    // at the limit, so ...806 plus 5 gives ...807. What cannot be read as an integer comes back
    // untouched.
    const std::tuple<std::string_view, std::int64_t, std::string_view> cases[] = {
        {R"("1234")", 2, R"("1236")"},
        {"1234", 2, "1236"},
        {"12.5", 1, "13"},
        {"true", 1, "2"},
        {"1234", 0, "1234"},
        {R"("x")", 3, R"("x")"},
        {"9223372036854775806", 5, "9223372036854775807"},
        {R"("9223372036854775806")", 5, R"("9223372036854775807")"},
        // Outside 64 bits the saved value stays as it is.
        {"1e30", 2, "1e+30"},
        {R"("99999999999999999999")", 2, R"("99999999999999999999")"}};
    for (const auto& [text, count, bumped] : cases) {
        const Json json = Json::parse(asBytes(text));
        const auto result = FilmSavedJson::bumpedCount(&json, count);
        ASSERT_TRUE(result) << text;
        // Compares parsed values and not their spelling, so 1e30 and 1e+30 are equal, while "1236"
        // in quotes and 1236 are not.
        EXPECT_EQ(*result, Json::parse(asBytes(bumped))) << text;
    }
    // A count that was not saved is not made up from the increment.
    EXPECT_EQ(FilmSavedJson::bumpedCount(nullptr, 3), std::nullopt);
    // The lower limit holds as well.
    EXPECT_EQ(FilmSavedJson::saturatingAdd(INT64_MIN, -1), INT64_MIN);
}

TEST(FilmSavedJson, ReadsDecimalSecondsOnly) {
    // The C library's strtod would take leading spaces, hexadecimal, "inf" and "nan"; here they
    // all give nothing. So does 1e400, which is too large for a double.
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"200", 200}, {"1.5", 1.5}, {"-2e3", -2000}, {"+4", 4}, {"inf", {}}, {"nan", {}},   {" 200", {}},
        {"0x10", {}}, {"200 ", {}}, {"", {}},        {".", {}}, {"1e", {}},  {"1e400", {}}, {"Infinity", {}}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(FilmSavedJson::decimalNumber(text), value) << text;
}

class FilmLastFmDataTest : public ::testing::Test {
protected:
    // Files go into the "data" folder below `folder`, while load is given `folder` itself.
    void save(std::string_view name, std::string_view json) { writeFile(folder / "data" / name, json); }

    const Path folder = scratchFolder() / "film";
};

TEST_F(FilmLastFmDataTest, NeedsOnlyAProfile) {
    const Path info = folder / "data/user.getInfo.json";
    EXPECT_EQ(failureOf([&] { (void)FilmLastFmData::load(folder); }),
              FilmDataError(FilmDataError::Kind::unreadable, info.string()));
    // The profile has to be an object with a "user" object whose name is text; anything less
    // refuses the file.
    for (const std::string_view junk : {"[]", R"({"user": 1})", R"({"user": {"name": 3}})", "{"}) {
        save("user.getInfo.json", junk);
        EXPECT_EQ(failureOf([&] { (void)FilmLastFmData::load(folder); }),
                  FilmDataError(FilmDataError::Kind::malformed, info.string()))
            << junk;
    }
    // Bad optional fields do not refuse the profile. The numeric country and the track count "12a"
    // stay at their defaults, and 12.7 artists become 12. A registration time of 0 is a real date,
    // the start of 1970, and not a missing one.
    save("user.getInfo.json",
         R"({"user": {"name": "ana", "realname": "Ana", "url": "https://www.last.fm/user/ana",
        "country": 5, "playcount": "1234", "artist_count": 12.7, "track_count": "12a",
        "image": [{"#text": "https://img.example/a.png", "size": "large"}], "registered": {"unixtime": 0}}})");
    const FilmLastFmData data = FilmLastFmData::load(folder);
    EXPECT_EQ(data.userInfo, (LastFmUserInfo{.name = "ana",
                                             .realName = "Ana",
                                             .url = "https://www.last.fm/user/ana",
                                             .playcount = 1234,
                                             .artistCount = 12,
                                             .registeredDate = Date::since1970(0)}));
    // The files for loved tracks, recent tracks and top albums do not exist here, which gives a
    // zero and empty lists but no error.
    EXPECT_EQ(data.lovedTracksCount, 0);
    EXPECT_TRUE(data.recentTracks.empty());
    EXPECT_TRUE(data.topAlbums.empty());
}

TEST_F(FilmLastFmDataTest, MapsTracksAndAlbumsSkippingThoseWithoutNames) {
    save("user.getInfo.json",
         R"({"user": {"name": "ana", "playcount": "12a", "registered": {"unixtime": "x"}}})");
    save("user.getLovedTracks.json", R"({"lovedtracks": {"@attr": {"total": "17"}}})");
    // An artist may be plain text or an object, in which "name" wins over "#text": the last track
    // gets "D". Tracks without a name or with an empty artist are dropped and the others keep
    // their order. An empty album text counts as no album.
    save("user.getRecentTracks.json", R"({"recenttracks": {"track": [
        {"name": "Now", "artist": {"#text": "B"}, "album": {"#text": ""}, "@attr": {"nowplaying": "true"}},
        {"artist": "nameless"},
        {"name": "Old", "artist": "C", "album": {"#text": "Al"}, "date": {"uts": "100"}, "loved": "1",
         "image": [{"#text": "https://img.example/x.png"}]},
        {"name": "Lost", "artist": {}},
        {"name": "Last", "artist": {"name": "D", "#text": "E"}, "loved": 0}]}})");
    // A single album stands here as an object instead of a list of one, and both the artist's name
    // and the text "3" must still be read.
    save("user.getTopAlbums.7day.json", R"({"topalbums": {"album": {"name": "X", "artist": {"name": "Y"},
        "playcount": "3"}}})");
    save("user.getTopAlbums.overall.json", "{}");
    const FilmLastFmData data = FilmLastFmData::load(folder);
    // An unreadable play count becomes 0, whereas an unreadable date is left out, so it cannot be
    // taken for 1970.
    EXPECT_EQ(data.userInfo.playcount, 0);
    EXPECT_EQ(data.userInfo.registeredDate, std::nullopt);
    EXPECT_EQ(data.lovedTracksCount, 17);
    EXPECT_EQ(
        data.recentTracks,
        (std::vector<LastFmRecentTrack>{
            {.name = "Now", .artist = "B", .isNowPlaying = true},
            {.name = "Old", .artist = "C", .album = "Al", .date = Date::since1970(100), .isLoved = true},
            {.name = "Last", .artist = "D"}}));
    // Only periods with a file get an entry. The overall file holds "{}", so its entry exists but
    // is empty; the year has no file and so no entry, yet asking for its albums below gives an
    // empty list too.
    EXPECT_EQ(data.topAlbums.size(), 2U);
    EXPECT_TRUE(data.topAlbums.at(LastFmPeriod::overall).empty());
    // The number is an upper limit: five are asked for and the one there is comes back.
    EXPECT_EQ(data.topAlbumsFor(LastFmPeriod::week, 5),
              (std::vector<LastFmAlbum>{{.name = "X", .artist = "Y", .playcount = 3}}));
    EXPECT_TRUE(data.topAlbumsFor(LastFmPeriod::week, 0).empty());
    EXPECT_TRUE(data.topAlbumsFor(LastFmPeriod::year, 5).empty());

    // An optional file that is there must be whole.
    save("user.getLovedTracks.json", R"({"lovedtracks": )");
    EXPECT_EQ(
        failureOf([&] { (void)FilmLastFmData::load(folder); }),
        FilmDataError(FilmDataError::Kind::malformed, (folder / "data/user.getLovedTracks.json").string()));
}

} // namespace
} // namespace lyrewave
