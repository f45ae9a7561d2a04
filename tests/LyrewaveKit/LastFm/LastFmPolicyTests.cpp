/*
 * Checks the rules that decide which Last.fm calls and image addresses go through, as plain
 * functions with no clock, network or task. The tests follow a call from the check of its method,
 * through the filtering of its parameters and the filling in of a user, to the prepared call,
 * which gives the key for its reply and tells whether a scrobble outdates it. Image addresses have
 * a policy of their own.
 */
#include "LyrewaveKit/LastFm/LastFmImagePolicy.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughPolicy.h"

#include <gtest/gtest.h>

#include <set>

namespace lyrewave::test {
namespace {

namespace Policy = LastFmPassthroughPolicy;

TEST(LastFmPassthroughPolicy, LetsThroughReadMethodsOfItsPackagesOnly) {
    for (const std::string_view method :
         {"user.getInfo", "track.getSimilar", "artist.getSimilar", "geo.getTopArtists"})
        EXPECT_TRUE(Policy::isAllowed(method)) << method;
    // Case counts, and the whole name has to fit: `user.get` has nothing after the verb,
    // `user.getInfo2` ends in a digit, and an extra dot or a letter outside ASCII is refused as
    // well.
    for (const std::string_view method :
         {"auth.getToken", "auth.getSession", "user.get", "user.getInfo2", "user.love", "User.getInfo",
          "user..getInfo", ".user.getInfo", "user.getInfo.x", "track.getInfö"})
        EXPECT_FALSE(Policy::isAllowed(method)) << method;
}

TEST(LastFmPassthroughPolicy, DropsReservedAndMalformedParametersAndKeepsTwentyByName) {
    const std::string long1025(1025, 'x');
    // A capital, a leading digit, a hyphen or a 33rd character rules a name out, and a value may
    // have 1024 characters. `limit_2` stays although its value is empty.
    const auto kept = Policy::sanitize({{"api_key", "k"},
                                        {"Format", "xml"},
                                        {"Artist", "a"},
                                        {"1st", "a"},
                                        {"with-hyphen", "a"},
                                        {std::string(33, 'a'), "a"},
                                        {std::string(32, 'b'), "b"},
                                        {"limit_2", ""},
                                        {"long", long1025},
                                        {"fits", std::string(1024, 'y')},
                                        {"wide", std::string(1024, 'e') + "\u0301"}});
    EXPECT_EQ(kept.size(), 4U);
    EXPECT_TRUE(kept.contains(std::string(32, 'b')) && kept.contains("limit_2") && kept.contains("fits"));
    // 1024 letters and a combining accent are 1025 code points, but the last letter and its accent
    // count as one character, so the value just fits.
    EXPECT_TRUE(kept.contains("wide")) << "a mark joins the character before it";

    std::map<std::string, std::string> many;
    // The letters run from a to y. Twenty are kept in name order, so t is the last and u to y go.
    for (char c = 'a'; c < 'a' + 25; ++c)
        many.emplace(std::string(1, c), "v");
    const auto twenty = Policy::sanitize(many);
    EXPECT_EQ(twenty.size(), 20U);
    EXPECT_EQ(twenty.rbegin()->first, "t");
}

TEST(LastFmPassthroughPolicy, FillsTheSignedInUserForUserScopedMethods) {
    // An empty `user` counts as missing and is filled in; a name that is given wins over the
    // signed-in one.
    EXPECT_EQ(Policy::prepare("user.getInfo", {{"user", ""}}, "zoë").params.at("user"), "zoë");
    EXPECT_EQ(Policy::prepare("user.getInfo", {{"user", "ann"}}, "zoë").params.at("user"), "ann");
    EXPECT_EQ(Policy::prepare("artist.getInfo", {}, std::nullopt).params.size(), 0U);
    // Library methods need a user too, and an empty signed-in name is no better than none.
    EXPECT_THROW((void)Policy::prepare("library.getArtists", {}, ""), LastFmPassthroughError);
    EXPECT_THROW((void)Policy::prepare("user.getInfo", {{"user", ""}}, std::nullopt), LastFmPassthroughError);
    // EXPECT_THROW sees only the type of an error, so this one is caught by hand to compare its
    // value. A call that returns normally reaches ADD_FAILURE.
    try {
        (void)Policy::prepare("auth.getToken", {}, "zoë");
        ADD_FAILURE();
    } catch (const LastFmPassthroughError& error) {
        EXPECT_EQ(error, LastFmPassthroughError::methodNotAllowed("auth.getToken"));
    }
}

TEST(LastFmPreparedCall, KeysItsCacheByMethodAndSortedParameters) {
    const LastFmPreparedCall call{"user.getTopTracks", {{"period", "7day"}, {"limit", "5"}}};
    // Parameters come in name order, whatever order they were written in. The method sits alone in
    // its list while a parameter is a pair, so neither can be taken for the other.
    EXPECT_EQ(call.cacheKey(), R"([["user.getTopTracks"],["limit","5"],["period","7day"]])");
    EXPECT_TRUE(call.movesWithEachScrobble());
    // An end time in `to` makes recent tracks and weekly charts independent of new scrobbles,
    // while an empty `to` sets no end. track.getInfo moves only when it names a user.
    const std::pair<LastFmPreparedCall, bool> moves[] = {
        {{"user.getRecentTracks", {{"to", ""}}}, true},
        {{"user.getRecentTracks", {{"to", "1"}}}, false},
        {{"user.getWeeklyTrackChart", {{"from", "1"}}}, true},
        {{"user.getWeeklyTrackChart", {{"from", "1"}, {"to", "2"}}}, false},
        {{"track.getInfo", {{"username", "u"}}}, true},
        {{"track.getInfo", {}}, false},
        {{"tag.getInfo", {}}, false},
    };
    for (const auto& [prepared, expected] : moves)
        EXPECT_EQ(prepared.movesWithEachScrobble(), expected) << prepared.cacheKey().value_or("");
    // The number and the flag are dropped, not turned into text.
    EXPECT_EQ(Policy::stringParams(Json::parse(asBytes(R"({"limit":5,"user":"u","x":true})"))),
              (std::map<std::string, std::string>{{"user", "u"}}));
    EXPECT_TRUE(Policy::stringParams(std::nullopt).empty());
}

TEST(LastFmPreparedCall, GivesDifferentCallsDifferentKeysEvenWhenTheirTextsAreNotUtf8) {
    // Texts that no JSON encoder writes, and one that is their valid neighbour: each has a key of its own.
    const std::vector<LastFmPreparedCall> calls{
        {"artist.getInfo", {{"artist", "\xff"}}},    {"artist.getInfo", {{"artist", "\xfe"}}},
        {"artist.getInfo", {{"artist", "\xc3"}}},    {"artist.getInfo", {{"artist", "\u00c3"}}},
        {"artist.getInfo", {{"artist", "a\",\"b"}}}, {"artist.getInfo", {{"artist", "a"}, {"b", ""}}},
        {"artist.getInfo", {{"artist", "\\u00c3"}}}, {"artist.getInfo", {{"artist", std::string(1, '\0')}}},
    };
    // Two calls with one key would leave this set smaller than the list. That could happen if the
    // quotes or the backslash inside a value were not escaped, or if bytes that aren't UTF-8 were
    // replaced.
    std::set<std::string> keys;
    for (const auto& call : calls) {
        ASSERT_TRUE(call.cacheKey());
        EXPECT_FALSE(call.cacheKey()->empty());
        keys.insert(*call.cacheKey());
    }
    EXPECT_EQ(keys.size(), calls.size());
}

TEST(LastFmImagePolicy, AllowsHttpsOnItsHostsOnly) {
    // Scheme and host ignore case, 443 is the default port of https and %2E stands for a dot, so
    // the first four rows are allowed. Another port, a user name or a subdomain rules an address
    // out.
    const std::pair<std::string, bool> cases[] = {
        {"https://lastfm.freetls.fastly.net/i/u/300x300/a.png", true},
        {"HTTPS://LASTFM.FREETLS.FASTLY.NET/a.png", true},
        {"https://lastfm-img2.akamaized.net:443/a.png", true},
        {"https://lastfm%2Efreetls.fastly.net/a.png", true},
        {"https://lastfm.freetls.fastly.net:8443/a.png", false},
        {"https://user@lastfm.freetls.fastly.net/a.png", false},
        {"https://user:pw@lastfm.freetls.fastly.net/a.png", false},
        {"http://lastfm.freetls.fastly.net/a.png", false},
        {"https://cdn.lastfm.freetls.fastly.net/a.png", false},
        {"https://example.com/a.png", false},
        {"not a url", false},
    };
    for (const auto& [text, allowed] : cases)
        EXPECT_EQ(LastFmImagePolicy::allowedURL(text).has_value(), allowed) << text;
    const std::string prefix = "https://lastfm.freetls.fastly.net/";
    // The limit covers the whole text, prefix included: the padding fills it to exactly 2048 here
    // and to 2049 in the next check.
    EXPECT_TRUE(LastFmImagePolicy::allowedURL(prefix + std::string(2048 - prefix.size(), 'a')));
    EXPECT_FALSE(LastFmImagePolicy::allowedURL(prefix + std::string(2049 - prefix.size(), 'a')));
}

} // namespace
} // namespace lyrewave::test
