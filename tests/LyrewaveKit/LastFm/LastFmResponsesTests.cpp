/*
 * Checks which Last.fm answers decode into the response types and which are rejected with a
 * `JsonError`. Lists are lenient, since a lone object, a null or a missing list is accepted, but
 * the kind of a value and the presence of a required one are strict. Most tests work on the
 * decoded response directly, and a few pass it on to `LastFmReading` to show that the paging
 * attributes survive next to an unusual list.
 */
#include "LyrewaveKit/LastFm/LastFmReading.h"
#include "LyrewaveKit/LastFm/LastFmResponses.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

// Turns the outcome of decoding into a bool so that broken and intact answers can sit side by side
// in a table. Only `JsonError` counts as a refusal; an exception of another type gets through and
// fails the test.
template <class Response>
bool decodes(std::string_view json) {
    try {
        (void)decodeResponse<Response>(asBytes(json));
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

TEST(LastFmResponses, TakeOneTrackObjectOrNoneWhereAListIsExpected) {
    // A single track comes as a bare object and must give a list of one. A null and a missing list
    // both give an empty one, and unknown members such as "x" are skipped.
    const std::pair<std::string_view, std::size_t> cases[] = {
        {R"({"recenttracks":{"track":{"name":"A","artist":{"#text":"B"}},"@attr":{"page":"2"}}})", 1},
        {R"({"recenttracks":{"track":[{"name":"A","artist":{}},{"name":"C","artist":{},"x":[1]}]}})", 2},
        {R"({"recenttracks":{"track":null,"@attr":{"total":"9"}}})", 0},
        {R"({"recenttracks":{"@attr":{"total":"9"}}})", 0},
    };
    for (const auto& [json, count] : cases) {
        const auto response = decodeResponse<RecentTracksResponse>(asBytes(json));
        EXPECT_EQ(response.recenttracks.track.size(), count) << json;
    }
    const auto single = decodeResponse<RecentTracksResponse>(asBytes(cases[0].first));
    EXPECT_EQ(single.recenttracks.track.front().artist.text, "B");
    EXPECT_EQ(LastFmReading::recentTracksPage(single).page, 2);
    // The total is still read although the track list beside it is null.
    EXPECT_EQ(
        LastFmReading::recentTracksPage(decodeResponse<RecentTracksResponse>(asBytes(cases[2].first))).total,
        9);
}

// One bad element fails the whole answer: a second track without a name also loses the first. The
// kind that is expected depends on the response, too: `match` must be a number for similar tracks
// but text for similar artists.
TEST(LastFmResponses, FailWholeOnAnyBreachOfKindOrPresence) {
    // Each answer breaks one rule; a near twin of it decodes, so that the rule is what fails it.
    const std::pair<bool, bool> recent[] = {
        {decodes<RecentTracksResponse>(
             R"({"recenttracks":{"track":[{"name":"A","artist":{}},{"artist":{}}]}})"),
         decodes<RecentTracksResponse>(R"({"recenttracks":{"track":[{"name":"A","artist":{}}]}})")},
        {decodes<RecentTracksResponse>(R"({"recenttracks":{"track":"A"}})"),
         decodes<RecentTracksResponse>(R"({"recenttracks":{}})")},
        {decodes<SessionResponse>(R"({"session":{"name":"n","key":"k","subscriber":"1"}})"),
         decodes<SessionResponse>(R"({"session":{"name":"n","key":"k","subscriber":1}})")},
        {decodes<ErrorResponse>(R"({"error":"6","message":"m"})"),
         decodes<ErrorResponse>(R"({"error":6,"message":"m"})")},
        {decodes<SimilarTracksResponse>(
             R"({"similartracks":{"track":[{"name":"t","artist":{"name":"a"},"match":"0.5"}]}})"),
         decodes<SimilarTracksResponse>(
             R"({"similartracks":{"track":[{"name":"t","artist":{"name":"a"},"match":0.5}]}})")},
        {decodes<SimilarArtistsResponse>(R"({"similarartists":{"artist":[{"name":"a","match":0.5}]}})"),
         decodes<SimilarArtistsResponse>(R"({"similarartists":{"artist":[{"name":"a","match":"0.5"}]}})")},
        {decodes<UserInfoResponse>(R"({"user":{"name":"n","image":[{"size":"large"}]}})"),
         decodes<UserInfoResponse>(
             R"({"user":{"name":"n","realname":null,"image":[{"size":"large","#text":""}]}})")},
        {decodes<TokenResponse>(R"(["token"])"),
         decodes<TokenResponse>(R"({"token":"t","other":{"deep":[]}})")},
        {decodes<TokenResponse>("not json"), decodes<TokenResponse>(R"({"token":"t"})")},
    };
    // The answers were already decoded while the table was built, so only the position is left to
    // tell which pair failed.
    for (std::size_t index = 0; const auto& [broken, twin] : recent) {
        EXPECT_FALSE(broken) << index;
        EXPECT_TRUE(twin) << index;
        ++index;
    }
}

TEST(LastFmResponses, AcceptAnyAcknowledgementOfAScrobbleUnread) {
    for (const std::string_view json : {R"({"scrobbles":{"@attr":{"accepted":0}}})", R"({"scrobbles":[]})",
                                        R"({"scrobbles":"x"})", R"({"scrobbles":null})", "{}"})
        EXPECT_TRUE(decodes<ScrobbleResponse>(json)) << json;
    // A null reads as absent, while a value of another kind, such as the 7 below, only marks the
    // member as present.
    EXPECT_FALSE(decodeResponse<ScrobbleResponse>(asBytes(R"({"scrobbles":null})")).scrobbles);
    EXPECT_TRUE(decodeResponse<NowPlayingResponse>(asBytes(R"({"nowplaying":7})")).nowplaying);
    // The content may be anything, but the answer itself must still be a JSON object.
    EXPECT_FALSE(decodes<ScrobbleResponse>("[]"));
}

TEST(LastFmResponses, TellAnEmptyTagObjectFromAnEmptyList) {
    const auto info = decodeResponse<TrackInfoResponse>(
        asBytes(R"({"track":{"name":"t","artist":{"name":"a"},"toptags":{}}})"));
    ASSERT_TRUE(info.track.toptags);
    // An object without a tag list leaves the inner optional unset, whereas an empty list further
    // down gives a set optional that holds no tags. The two must not be merged.
    EXPECT_FALSE(info.track.toptags->tag);
    const auto artist =
        decodeResponse<ArtistInfoResponse>(asBytes(R"({"artist":{"name":"a","tags":{"tag":[]}}})"));
    EXPECT_TRUE(artist.artist.tags->tag->empty());
    EXPECT_FALSE(decodeResponse<LovedTracksResponse>(asBytes(R"({"lovedtracks":{}})")).lovedtracks.attr);
}

} // namespace
} // namespace lyrewave::test
