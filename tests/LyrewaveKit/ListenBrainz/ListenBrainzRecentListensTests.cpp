/*
 * Feeds hand-written JSON to the recent-listens decoder and checks the listens, links and errors
 * that come out. The first two tests share a helper that wraps listen objects in the payload
 * envelope, so each spells out only the objects that vary. The last test passes whole bodies,
 * because there the envelope itself may be broken. Links are then asked of the decoded listens, of
 * one built by hand, and of a user name alone.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzRecentListens.h"
#include "Platform/Http/URLError.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

std::vector<ListenBrainzRecentListen> listens(std::string_view listensJson) {
    return ListenBrainzRecentListensDecoder::listens(
        asBytes(R"({"payload":{"listens":[)" + std::string(listensJson) + "]}}"));
}

TEST(ListenBrainzRecentListens, MapsIdentifiersTimesAndRecordings) {
    const auto read = listens(R"(
        {"listened_at":60,"playing_now":true,"track_metadata":{"artist_name":"A","track_name":"B"}},
        {"track_metadata":{"artist_name":"A","track_name":"B","release_name":""}},
        {"listened_at":60,"track_metadata":{"artist_name":"A","track_name":"B"}},
        {"listened_at":-5,"recording_msid":"","track_metadata":{"artist_name":"A","track_name":"B",
         "mbid_mapping":{"recording_mbid":""},"additional_info":{"recording_mbid":"x"}}},
        {"listened_at":60,"track_metadata":{"artist_name":"A","track_name":"B","mbid_mapping":{"caa_id":1},
         "additional_info":{"recording_mbid":"from-info"}}})");
    ASSERT_EQ(read.size(), 5u);
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, "\x1FB" would swallow the B.
    EXPECT_EQ(read[0].id, "playing-now:A\x1F"
                          "B");
    EXPECT_EQ(read[0].listenedAt, Date::since1970(60));
    // This entry has no playing_now flag; lacking listened_at is enough to count as playing now.
    EXPECT_TRUE(read[1].isPlayingNow);
    EXPECT_EQ(read[1].album, "");
    EXPECT_EQ(read[2].id, "60:A\x1F"
                          "B");
    EXPECT_FALSE(read[2].isPlayingNow);
    // A key that is present but empty is not treated as missing. The empty recording_msid still
    // forms the identifier, and the empty mapped recording_mbid still wins over "x" from
    // additional_info.
    EXPECT_EQ(read[3].id, "-5:");
    EXPECT_EQ(read[3].recordingMBID, "");
    EXPECT_EQ(read[3].pageURL("rosa"), "https://musicbrainz.org/recording/");
    // Here the mapping exists but has no recording_mbid, so additional_info supplies it. Its
    // caa_id alone gives no cover, as the release identifier is also needed.
    EXPECT_EQ(read[4].recordingMBID, "from-info");
    EXPECT_EQ(read[4].coverArtURL, std::nullopt);
}

TEST(ListenBrainzRecentListens, PutsEachIdentifierInOnePathSegmentAndRefusesDotSegments) {
    const auto cover = [](std::string_view release) {
        return listens(
                   R"({"listened_at":1,"track_metadata":{"artist_name":"A","track_name":"B","mbid_mapping":{"caa_id":42,"caa_release_mbid":")" +
                   std::string(release) + R"("}}})")[0]
            .coverArtURL;
    };
    EXPECT_EQ(cover("r"), "https://coverartarchive.org/release/r/42-250.jpg");
    // The slash and question mark are escaped, so the value stays one segment. Its dots can remain
    // because the segment as a whole is not "..".
    EXPECT_EQ(cover("../x?y"), "https://coverartarchive.org/release/..%2Fx%3Fy/42-250.jpg");
    for (const std::string_view refused : {"", ".", ".."})
        EXPECT_EQ(cover(refused), std::nullopt) << refused;

    ListenBrainzRecentListen listen;
    // A recording identifier made only of dots gives no recording link; the page falls back to the
    // user's profile.
    for (const std::string_view dots : {".", ".."}) {
        listen.recordingMBID = std::string(dots);
        EXPECT_EQ(listen.pageURL("rosa"), "https://listenbrainz.org/user/rosa/") << dots;
    }
    listen.recordingMBID = "a/b#c";
    EXPECT_EQ(listen.pageURL("rosa"), "https://musicbrainz.org/recording/a%2Fb%23c");
    EXPECT_EQ(ListenBrainzRecentListen::profileURL("ro sa/x"), "https://listenbrainz.org/user/ro%20sa%2Fx/");
    // A profile has no other page to fall back on, so the dots themselves are escaped.
    EXPECT_EQ(ListenBrainzRecentListen::profileURL(".."), "https://listenbrainz.org/user/%2E%2E/");
}

TEST(ListenBrainzRecentListens, RefuseWholeAnswersOutOfForm) {
    // One bad entry fails the whole answer instead of being skipped: a fractional or quoted time,
    // a missing track name, a numeric release name or null metadata.
    for (
        const std::string_view body :
        {R"({})", R"({"payload":{}})",
         R"({"payload":{"listens":[{"listened_at":60.5,"track_metadata":{"artist_name":"A","track_name":"B"}}]}})",
         R"({"payload":{"listens":[{"listened_at":"60","track_metadata":{"artist_name":"A","track_name":"B"}}]}})",
         R"({"payload":{"listens":[{"track_metadata":{"artist_name":"A"}}]}})",
         R"({"payload":{"listens":[{"track_metadata":{"artist_name":"A","track_name":"B","release_name":3}}]}})",
         R"({"payload":{"listens":[{"track_metadata":null}]}})", "not json"}) {
        try {
            (void)ListenBrainzRecentListensDecoder::listens(asBytes(body));
            // Reached only when nothing was thrown. The try block is spelled out because the
            // error's code is checked too, not just its type.
            ADD_FAILURE() << body;
        } catch (const URLError& error) {
            EXPECT_EQ(error.code(), URLError::cannotParseResponse) << body;
        }
    }
    // An empty list is a valid answer, unlike a missing one.
    EXPECT_TRUE(ListenBrainzRecentListensDecoder::listens(asBytes(R"({"payload":{"listens":[]}})")).empty());
    EXPECT_EQ(ListenBrainzRecentListensDecoder::listenCount(asBytes(R"({"payload":{"count":42}})")), 42);
    EXPECT_THROW(
        (void)ListenBrainzRecentListensDecoder::listenCount(asBytes(R"({"payload":{"count":"42"}})")),
        URLError);
}

} // namespace
} // namespace lyrewave::test
