/*
 * Feeds text and small JSON answers to the Last.fm reading functions and checks the values that
 * come out. The first tests pin the readers for whole numbers, decimals and image lists with
 * tables of input and expected result. The later ones go the whole way: `decodeResponse` parses
 * the JSON into a response type, then a mapping function turns that into the app's own values. In
 * these tests, text that can't be read inside a well-formed answer becomes an empty optional or a
 * default and doesn't fail the mapping.
 */
#include "LyrewaveKit/LastFm/LastFmReading.h"

#include <gtest/gtest.h>

#include <limits>

namespace lyrewave::test {
namespace {

using namespace LastFmReading;

TEST(LastFmReading, ReadsIntegersOnlyWhenTheWholeTextIsOne) {
    // A single leading plus is accepted, but spaces, separators and a second sign are not. The
    // last rows cover both ends of the 64-bit range: one past the maximum gives no value, so it
    // neither wraps nor sticks at the limit.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-3", -3},
        {"", std::nullopt},
        {"+", std::nullopt},
        {" 1", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"1a", std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(integer(text), value) << text;
}

TEST(LastFmReading, ReadsFloatingPointOnlyWhenTheWholeTextIsOne) {
    // The explicit length of 2 keeps the NUL character in the text. Without it the view would end
    // at the NUL and hold just "1", which is a valid number.
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"0.5", 0.5},           {"1e3", 1000},
        {"240000", 240000},     {" 0.5", std::nullopt},
        {"0.5x", std::nullopt}, {"", std::nullopt},
        {"0,5", std::nullopt},  {std::string_view("1\0", 2), std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(number(text), value) << text;
}

TEST(LastFmReading, PicksTheFirstImageOfTheLargestSizeWithoutFallingBackPastABadOne) {
    using Images = std::vector<ImageData>;
    // The first entry of a size stands for that size. In the first row the empty extralarge entry
    // rules out the second one too, so the choice drops to large. A text that isn't a URL behaves
    // differently: it ends the search with no result, even though large has a good one. Sizes with
    // unknown names are ignored.
    const std::pair<Images, std::optional<std::string>> cases[] = {
        {{{"extralarge", ""}, {"extralarge", "https://a/x.png"}, {"large", "https://a/l.png"}},
         "https://a/l.png"},
        {{{"extralarge", "not a url"}, {"large", "https://a/l.png"}}, std::nullopt},
        {{{"mega", "https://a/m.png"}, {"", "https://a/e.png"}}, std::nullopt},
        {{{"small", "https://a/s.png"}, {"medium", "https://a/m.png"}}, "https://a/m.png"},
        {{}, std::nullopt},
    };
    for (const auto& [images, url] : cases)
        EXPECT_EQ(bestImageURL(images), url);
    EXPECT_EQ(bestImageURL(std::nullopt), std::nullopt);
}

TEST(LastFmReading, MapsRecentTracksByTheirFlagsAndDates) {
    // The flags are compared exactly: "TRUE" isn't now playing and "true" isn't loved, since that
    // flag needs "1". A date whose text has a leading space can't be read and is left out.
    const auto response = decodeResponse<RecentTracksResponse>(asBytes(R"({"recenttracks":{"track":[
        {"name":"Now","artist":{"name":"","#text":"Text"},"@attr":{"nowplaying":"true"}},
        {"name":"Caps","artist":{"#text":"B"},"@attr":{"nowplaying":"TRUE"},"date":{"uts":"-60"},"loved":"true"},
        {"name":"Old","artist":{},"date":{"uts":" 60"},"loved":"1","album":{"#text":""}}]}})"));
    const auto tracks = recentTracks(response);
    ASSERT_EQ(tracks.size(), 3U);
    EXPECT_TRUE(tracks[0].isNowPlaying);
    // An artist name that is present wins over `#text` even when it is empty; the second track,
    // which has no name, takes its `#text`.
    EXPECT_EQ(tracks[0].artist, "");
    // The id joins artist, track name and seconds since 1970 with hyphens. Here the artist is
    // empty and the missing date counts as 0.0.
    EXPECT_EQ(tracks[0].id(), "-Now-0.0");
    EXPECT_FALSE(tracks[1].isNowPlaying);
    EXPECT_FALSE(tracks[1].isLoved);
    EXPECT_EQ(tracks[1].date, Date::since1970(-60));
    EXPECT_EQ(tracks[1].artist, "B");
    EXPECT_EQ(tracks[2].date, std::nullopt);
    EXPECT_TRUE(tracks[2].isLoved);
    EXPECT_EQ(tracks[2].album, "");

    const LastFmRecentTrack scrobbled{.name = "C", .artist = "A-B", .date = Date::since1970(60.5)};
    EXPECT_EQ(scrobbled.id(), "A-B-C-60.5");
    // Plain decimals whatever the size: never an exponent.
    EXPECT_EQ((LastFmRecentTrack{.name = "T", .artist = "A", .date = Date::since1970(1e16)}.id()),
              "A-T-10000000000000000.0");
    EXPECT_EQ((LastFmRecentTrack{.name = "T", .artist = "A", .date = Date::since1970(1e-7)}.id()),
              "A-T-0.0000001");
    // The paging attributes are present but hold no readable numbers. Page and page count then
    // start from 1, while the total stays empty, so an unknown total can be told from zero.
    const LastFmRecentTracksPage noAttr = recentTracksPage(decodeResponse<RecentTracksResponse>(
        asBytes(R"({"recenttracks":{"track":[],"@attr":{"page":"x","total":""}}})")));
    EXPECT_EQ(noAttr,
              (LastFmRecentTracksPage{.tracks = {}, .page = 1, .totalPages = 1, .total = std::nullopt}));
}

TEST(LastFmReading, MapsDetailsWithTheirDefaults) {
    const auto user = userInfo(
        decodeResponse<UserInfoResponse>(
            asBytes(R"({"user":{"name":"n","realname":"","country":"PL","playcount":"1.5","artist_count":"+4",
                  "registered":{"unixtime":"1000"}}})"))
            .user);
    // An empty real name is dropped, and a play count that isn't whole becomes 0 without being
    // rounded.
    EXPECT_EQ(user.realName, std::nullopt);
    EXPECT_EQ(user.playcount, 0);
    EXPECT_EQ(user.artistCount, 4);
    EXPECT_EQ(user.registeredDate, Date::since1970(1000));

    const auto track = trackInfo(
        decodeResponse<TrackInfoResponse>(
            asBytes(
                R"({"track":{"name":"t","artist":{"name":"a"},"duration":"0","userloved":"1","toptags":{"tag":[{"name":"x"},{"name":"y"}]}}})"))
            .track);
    EXPECT_EQ(track.duration, 0.0);
    EXPECT_TRUE(track.userLoved);
    EXPECT_EQ(track.tags, (std::vector<std::string>{"x", "y"}));

    const auto artist = artistInfo(
        decodeResponse<ArtistInfoResponse>(
            asBytes(
                R"({"artist":{"name":"a","similar":{"artist":[{"name":"b","match":"1"}]},"bio":{"summary":" <a>x</a> "}}})"))
            .artist);
    // A missing listener count stays empty, unlike the play count above, which falls back to 0.
    EXPECT_EQ(artist.listeners, std::nullopt);
    ASSERT_EQ(artist.similar.size(), 1U);
    // The similar artists within an artist's details carry no match even when the answer has one;
    // `similarArtists` below does read it.
    EXPECT_EQ(artist.similar[0].match, std::nullopt);
    EXPECT_EQ(artist.bio, " <a>x</a> ");

    const auto similar = similarArtists(decodeResponse<SimilarArtistsResponse>(asBytes(
        R"({"similarartists":{"artist":[{"name":"a","match":"0.5"},{"name":"b","match":" 0.5"}]}})")));
    EXPECT_EQ(similar[0].match, 0.5);
    EXPECT_EQ(similar[1].match, std::nullopt);
    EXPECT_EQ(lovedTracksCount(
                  decodeResponse<LovedTracksResponse>(asBytes(R"({"lovedtracks":{"@attr":{"total":"x"}}})"))),
              0);
}

} // namespace
} // namespace lyrewave::test
