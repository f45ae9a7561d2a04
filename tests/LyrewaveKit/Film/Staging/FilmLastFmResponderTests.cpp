/*
 * Saves small JSON answers in a scratch folder, lands scrobbles on a responder that reads them,
 * and checks how the two are merged. `save` writes a file, and `answer` and `refusal` then make a
 * call and check the outcome they stand for, so a test only has to compare the content. Files are
 * read again on later calls, which lets a test overwrite one between two answers. Landed scrobbles
 * stay with the responder for the rest of the test and keep adding to its counts.
 */
#include "LyrewaveKit/Film/Staging/FilmAlbumCatalog.h"
#include "LyrewaveKit/Film/Staging/FilmLastFmResponder.h"
#include "Platform/Coding/Json.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace lyrewave {
namespace {

using test::scratchFolder;
using test::writeFile;

class FilmLastFmResponderTest : public ::testing::Test {
protected:
    void save(std::string_view name, std::string_view json) { writeFile(folder / "data" / name, json); }

    // Sends a request and parses the answer. The fixed request id must come back unchanged, and an
    // answer with data must carry no error code.
    Json answer(std::string method, std::map<std::string, std::string> params = {}) const {
        const LastFmPassthroughResponse response =
            responder.respond({.requestId = "r", .method = std::move(method), .params = std::move(params)});
        EXPECT_EQ(response.requestId, "r");
        // The ASSERT macros of GoogleTest return without a value, so they cannot be used in a
        // function that returns Json. The failure is added by hand and a default value goes back.
        if (!response.data) {
            ADD_FAILURE() << response.errorMessage.value_or("");
            return {};
        }
        EXPECT_FALSE(response.errorCode);
        return Json::parse(*response.data);
    }

    // The counterpart of `answer`: there must be no data, and the error code must be "network".
    // The message is returned so that a test can compare it whole.
    std::optional<std::string> refusal(std::string method,
                                       std::map<std::string, std::string> params = {}) const {
        const auto response =
            responder.respond({.requestId = "r", .method = std::move(method), .params = params});
        EXPECT_FALSE(response.data);
        EXPECT_EQ(response.errorCode, "network");
        return response.errorMessage;
    }

    // Callers must pass an array whose entries each have a text name, since neither is checked
    // here.
    static std::vector<std::string> names(const Json& tracks) {
        std::vector<std::string> result;
        for (const Json& track : *tracks.getIf<Json::Array>())
            result.push_back(*track.find("name")->getIf<std::string>());
        return result;
    }

    const Path folder = scratchFolder() / "film";
    // Declared after `folder` because members are initialised in order of declaration and this one
    // is built from that path.
    FilmLastFmResponder responder{folder};
};

TEST_F(FilmLastFmResponderTest, BumpsThePlayCountByTheLandedScrobblesInItsOwnForm) {
    // Two scrobbles land, so 1234 becomes 1236, as text if it was saved as text and as a number if
    // it was a number. A count already at the 64-bit limit stays there instead of wrapping round.
    const std::tuple<std::string_view, std::string_view> cases[] = {
        {R"("1234")", R"("1236")"},
        {"1234", "1236"},
        {R"("9223372036854775807")", R"("9223372036854775807")"},
        {"9223372036854775807", "9223372036854775807"},
        // A number that no 64-bit count holds stays as saved.
        {"1e20", "1e20"},
        {R"("1e20")", R"("1e20")"}};
    responder.land({"A", "X", "L"}, Date::since1970(100));
    responder.land({"B", "X", "L"}, Date::since1970(200));
    for (const auto& [saved, answered] : cases) {
        // The file is replaced in each round while the two landings remain, so each saved count is
        // raised by two afresh.
        save("user.getInfo.json", R"({"user": {"name": "ana", "playcount": )" + std::string(saved) + "}}");
        EXPECT_EQ(*answer("user.getInfo").find("user")->find("playcount"), Json::parse(asBytes(answered)))
            << saved;
    }
    // Without a saved play count none is made up from the landings, and keys the responder has no
    // use for pass through.
    save("user.getInfo.json", R"({"user": {"name": "ana"}, "extra": [1]})");
    EXPECT_EQ(answer("user.getInfo"), Json::parse(asBytes(R"({"user": {"name": "ana"}, "extra": [1]})")));
    // A user that is not an object is refused as if nothing had been saved. The message ends in a
    // bare question mark because the call has no parameters.
    save("user.getInfo.json", R"({"user": "ana"})");
    EXPECT_EQ(refusal("user.getInfo"), "film: no saved answer for user.getInfo?");
}

TEST_F(FilmLastFmResponderTest, PutsLandedScrobblesFirstAndLeavesOutTheTrackPlayingNow) {
    // This track carries the mark as the text "true", while the sixty after it carry a boolean.
    // Only the text form counts as playing now: S0 and S1 still appear in the answers below, and
    // "Now" does not.
    std::string tracks = R"({"name": "Now", "artist": "N", "@attr": {"nowplaying": "true"}})";
    for (int i = 0; i < 60; ++i)
        tracks +=
            R"(, {"name": "S)" + std::to_string(i) + R"(", "artist": "N", "@attr": {"nowplaying": true}})";
    save("user.getRecentTracks.json",
         R"({"recenttracks": {"@attr": {"total": "61", "user": "ana"}, "track": [)" + tracks + "]}}");
    // Without a limit the list stops at 50 of the 61 saved tracks.
    EXPECT_EQ(names(*answer("user.getRecentTracks").find("recenttracks")->find("track")).size(), 50U);

    // 2026-03-05 14:07:59 UTC.
    responder.land({"A", "Ar", "Al"}, Date::since1970(1772719679.9));
    // One tenth of a second after A, but already in the next minute, 14:08:00.
    responder.land({"B", "Ar", "Al"}, Date::since1970(1772719680));
    responder.land({"C", "Ar", "Al"}, Date::since1970(1772719681));
    // Copied into a value of its own, because `find` points into a temporary answer that is gone
    // once the statement ends.
    const Json recent = *answer("user.getRecentTracks", {{"limit", "2"}}).find("recenttracks");
    EXPECT_EQ(names(*recent.find("track")), (std::vector<std::string>{"C", "B"}));
    // The total is 61 saved plus 3 landed, whatever the limit cuts from the list. It stays text,
    // and the user beside it is kept.
    EXPECT_EQ(*recent.find("@attr"), Json::parse(asBytes(R"({"total": "64", "user": "ana"})")));

    const Json all = *answer("user.getRecentTracks", {{"limit", "5"}}).find("recenttracks")->find("track");
    EXPECT_EQ(names(all), (std::vector<std::string>{"C", "B", "A", "S0", "S1"}));
    // A landed track is given the layout of a saved one. Its time of 1772719679.9 is cut down to
    // the whole second; rounding it would give 1772719680 and show 14:08.
    EXPECT_EQ(all.getIf<Json::Array>()->at(2), Json::parse(asBytes(R"({"name": "A",
        "artist": {"name": "Ar", "#text": "Ar"}, "album": {"#text": "Al"},
        "date": {"uts": "1772719679", "#text": "05 Mar 2026, 14:07"}, "loved": "0", "image": []})")));

    // Zero and negative limits give an empty list rather than the default of 50, and the total is
    // still counted.
    for (const std::string limit : {"0", "-1"}) {
        const Json none = *answer("user.getRecentTracks", {{"limit", limit}}).find("recenttracks");
        EXPECT_EQ(*none.find("track"), Json(Json::Array{})) << limit;
        EXPECT_EQ(*none.find("@attr")->find("total"), Json("64"));
    }
}

TEST_F(FilmLastFmResponderTest, AnswersALoneTrackAsAList) {
    // A single track may be saved as an object instead of a list. The answer wraps it, so that
    // readers meet just one shape.
    save("user.getRecentTracks.json", R"({"recenttracks": {"track": {"name": "Solo", "artist": "N"}}})");
    EXPECT_EQ(names(*answer("user.getRecentTracks").find("recenttracks")->find("track")),
              std::vector<std::string>{"Solo"});
}

TEST_F(FilmLastFmResponderTest, ReadsTopListsOnlyForLastFmsOwnPeriods) {
    save("user.getTopArtists.7day.json", R"({"topartists": {"artist": [{"name": "a"}, {"name": "b"}]}})");
    save("user.getTopArtists.overall.json", R"({"topartists": {"artist": [{"name": "o"}]}})");
    save("user.getTopTracks.overall.json", R"({"toptracks": {"@attr": {}}})");
    save("user.getTopAlbums.overall.json", R"({"albums": {}})");
    // Files that a period holding a path would reach, were it taken as it stands.
    save("user.getTopArtists.x.json", R"({"topartists": {"artist": []}})");
    writeFile(folder / "user.getTopArtists..json", R"({"topartists": {"artist": []}})");

    EXPECT_EQ(names(*answer("user.getTopArtists", {{"period", "7day"}, {"limit", "1"}})
                         .find("topartists")
                         ->find("artist")),
              std::vector<std::string>{"a"});
    // Leaving out the period means "overall".
    EXPECT_EQ(names(*answer("user.getTopArtists").find("topartists")->find("artist")),
              std::vector<std::string>{"o"});
    // A top list saved without its entries is answered with an empty array, whereas a file without
    // the expected outer key, as for the albums, is refused.
    EXPECT_EQ(*answer("user.getTopTracks").find("toptracks")->find("track"), Json(Json::Array{}));
    EXPECT_EQ(refusal("user.getTopAlbums"), "film: no saved answer for user.getTopAlbums?");
    EXPECT_EQ(refusal("user.getTopArtists", {{"period", "1month"}}),
              "film: no saved answer for user.getTopArtists?period=1month");
    // The period must match exactly, including case. "x" has a saved file, so its refusal comes
    // from the period and not from a missing file. An empty period is refused too, although a
    // missing one is allowed.
    for (const std::string period : {"x", "../user.getTopArtists.", "7DAY", "7day/", ""})
        EXPECT_EQ(refusal("user.getTopArtists", {{"period", period}}),
                  "film: no saved answer for user.getTopArtists?period=" + period);
    // The parameters are kept in a sorted map, so the message names the artist first although the
    // track was given first.
    EXPECT_EQ(refusal("track.getInfo", {{"track", "Y"}, {"artist", "X"}}),
              "film: no saved answer for track.getInfo?artist=X&track=Y");
}

TEST_F(FilmLastFmResponderTest, AnswersCachedImagesWithTheirTypeAndNothingElse) {
    // The type follows the extension of the address, in either case, and falls back to JPEG when
    // there is none.
    const std::pair<std::string, std::string> cases[] = {{"https://img.example/a.webp", "image/webp"},
                                                         {"https://img.example/a.jpeg", "image/jpeg"},
                                                         {"https://img.example/a.PNG", "image/png"},
                                                         {"https://img.example/a.gif", "image/gif"},
                                                         {"https://img.example/a", "image/jpeg"}};
    for (const auto& [url, type] : cases) {
        // The address itself is saved as the content, so the type expected below cannot have been
        // found by looking at the bytes.
        writeFile(folder / "data/images" / filmImageFileName(url), url);
        const auto response = responder.image({.requestId = "i", .url = url});
        EXPECT_EQ(response.mimeType, type) << url;
        EXPECT_EQ(response.data, toBytes(url));
    }
    const auto missing = responder.image({.requestId = "i", .url = "https://img.example/b.png"});
    // Comparing the whole response also checks that no data and no type are set.
    EXPECT_EQ(missing,
              (LastFmPassthroughResponse{
                  .requestId = "i", .errorCode = "network", .errorMessage = "film: image not cached"}));
}

TEST_F(FilmLastFmResponderTest, SetsTheClockByTheNewestDecimalScrobbleDate) {
    EXPECT_EQ(responder.newestSavedScrobbleDate(), std::nullopt);
    // Only dates saved as plain decimal text count. The number 300 is passed over though it is
    // later than 200.5, and so are infinity, not-a-number, a leading space, hexadecimal and a
    // value too large for a double.
    save("user.getRecentTracks.json", R"({"recenttracks": {"track": [{"date": {"uts": 300}},
        {"date": {"uts": "100"}}, {"date": {"uts": "200.5"}}, {"date": {"uts": "inf"}}, {"date": {"uts": "nan"}},
        {"date": {"uts": " 900"}}, {"date": {"uts": "0x1000"}}, {"date": {"uts": "1e999"}}]}})");
    // A landed scrobble is much newer, but only saved ones are considered.
    responder.land({"A", "B", "C"}, Date::since1970(5000));
    EXPECT_EQ(responder.newestSavedScrobbleDate(), Date::since1970(200.5));
    // With no usable date the result is empty; the number is not taken as a second choice.
    save("user.getRecentTracks.json", R"({"recenttracks": {"track": [{"date": {"uts": 300}}]}})");
    EXPECT_EQ(responder.newestSavedScrobbleDate(), std::nullopt);
}

TEST_F(FilmLastFmResponderTest, LandsFromManyThreadsWhileAnswering) {
    save("user.getRecentTracks.json", R"({"recenttracks": {"@attr": {"total": 0}, "track": []}})");
    constexpr int threads = 4;
    constexpr int landings = 200;
    std::vector<std::jthread> landers;
    for (int t = 0; t < threads; ++t)
        landers.emplace_back([this] {
            // Each thread also asks for an answer after each landing, so that reading overlaps
            // with the writing of the others.
            for (int i = 0; i < landings; ++i) {
                responder.land({"T", "A", "L"}, Date::since1970(i));
                (void)responder.respond({.method = "user.getRecentTracks", .params = {{"limit", "1"}}});
            }
        });
    // Destroying a `jthread` joins it, so all landings are finished before the total is read.
    landers.clear();
    const Json recent = *answer("user.getRecentTracks").find("recenttracks");
    // 4 threads times 200 landings make 800, and a single lost update would leave it lower. The
    // total was saved as a number and stays one.
    EXPECT_EQ(*recent.find("@attr")->find("total"), Json(threads * landings));
    // Non-finite clock readings are no landings.
    responder.land({"T", "A", "L"}, Date::since1970(NAN));
    // This time is finite but far out of range, and it is turned away like the one before.
    responder.land({"T", "A", "L"}, Date::since1970(1e300));
    EXPECT_EQ(*answer("user.getRecentTracks").find("recenttracks")->find("@attr")->find("total"),
              Json(threads * landings));
}

} // namespace
} // namespace lyrewave
