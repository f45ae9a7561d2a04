/*
 * Checks which tracks and listens may be submitted and what JSON body is made of them. `track` and
 * `listen` build values that pass, so that a test changes just the part it is about. Most bodies
 * are parsed back with `parsed` and looked into by key, and `failureOf` turns a thrown submission
 * error into a value that a table can hold.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzListen.h"
#include "Platform/Coding/Json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lyrewave::test {
namespace {

using Kind = ListenBrainzSubmissionError::Kind;
using enum ListenBrainzSubmissionType;

// The defaults pass the submittable check, so a test that names no text cannot fail because of it.
ListenBrainzTrack track(std::string title = "Song", std::string artist = "Artist") {
    return {.title = std::move(title), .artist = std::move(artist)};
}

// The default time carries a fraction of 0.9 seconds on purpose: the body must show 1700000000,
// which tells dropping the fraction from rounding it.
ListenBrainzListen listen(ListenBrainzTrack heard = track(), double secondsSince1970 = 1'700'000'000.9) {
    return {.track = std::move(heard), .listenedAt = Date::since1970(secondsSince1970)};
}

Json parsed(const Bytes& body) {
    return Json::parse(body);
}

// An empty result means that `build` returned normally. An exception of another type is not caught
// here and fails the test that called it.
std::optional<Kind> failureOf(auto build) {
    try {
        build();
    } catch (const ListenBrainzSubmissionError& error) {
        return error.kind();
    }
    return std::nullopt;
}

/// The additional information of the first item.
const Json& additionalInfo(const Json& body) {
    // Each lookup is dereferenced unchecked, so the body must have a payload with at least one
    // item and its metadata. The result points into `body`, which has to outlive it.
    return *(*body.find("payload")->getIf<Json::Array>())[0].find("track_metadata")->find("additional_info");
}

TEST(ListenBrainzSubmission, TakesTracksWhoseTitleAndArtistHoldMoreThanWhiteSpace) {
    // White space goes beyond ASCII: the line separator U+2028 and the no-break space count as
    // blank, but the zero-width space U+200B does not. Either field being blank is enough to
    // refuse the track.
    const std::pair<ListenBrainzTrack, bool> cases[] = {
        {track(" a ", "b"), true},
        {track(" \t\n", "b"), false},
        {track("a", "\u2028\u00A0"), false},
        {track("", "b"), false},
        // Control characters that are not line breaks are content.
        {track("\x01", "\x7F"), true},
        {track("\u200B", "b"), true},
    };
    for (const auto& [heard, isSubmittable] : cases)
        EXPECT_EQ(ListenBrainzSubmission::isSubmittable(heard), isSubmittable)
            << heard.title << '|' << heard.artist;
}

TEST(ListenBrainzSubmission, TakesListensFromTheEarliestTimeOnWhenTheirSecondsFitAnInteger) {
    const double earliest = ListenBrainzSubmission::minimumListenedAt.secondsSince1970;
    // The earliest time itself passes and one second before it does not. 1e18 fits a 64-bit
    // integer, whose maximum is about 9.2e18, while 1e300 does not. NaN compares false with any
    // bound, so it needs a check that refuses it on that result.
    const std::pair<double, bool> cases[] = {
        {earliest, true},  {earliest - 1, false}, {1e18, true},       {1e300, false},
        {INFINITY, false}, {NAN, false},          {-INFINITY, false},
    };
    for (const auto& [seconds, isSubmittable] : cases)
        EXPECT_EQ(ListenBrainzSubmission::isSubmittable(listen(track(), seconds)), isSubmittable) << seconds;
}

TEST(ListenBrainzSubmission, WritesTheBodyOfAListenWithWhatItKnows) {
    // The spaces around the title and the blank album come back unchanged in the body: white space
    // matters to the check, but is not trimmed from what is sent.
    ListenBrainzTrack full = track(" Title ", "Artist");
    full.album = " ";
    // 215.0025 seconds are 215002.5 milliseconds, which the body gives as 215003.
    full.duration = 215.0025;
    full.player = PlayerType::spotify;
    const Json body = parsed(ListenBrainzSubmission::body(single, std::vector{listen(full)}, "2.1"));

    // The text compared is the parsed body serialised again, so it pins down keys and values but
    // not the exact bytes that `body` produced.
    EXPECT_EQ(
        std::string(asText(body.serialize())),
        R"({"listen_type":"single","payload":[{"listened_at":1700000000,"track_metadata":{)"
        R"("additional_info":{"duration_ms":215003,"media_player":"Spotify","music_service":"spotify.com",)"
        R"("submission_client":"Lyrewave","submission_client_version":"2.1"},"artist_name":"Artist",)"
        R"("release_name":" ","track_name":" Title "}}]})");
}

TEST(ListenBrainzSubmission, LeavesOutWhatItDoesNotKnow) {
    ListenBrainzTrack bare = track();
    // An empty album leaves `release_name` out, whereas the single space in the test above is
    // written. An empty client version is written all the same.
    bare.album = "";
    const Json body = parsed(ListenBrainzSubmission::body(import_, std::vector{listen(bare)}, ""));
    const Json& metadata = *(*body.find("payload")->getIf<Json::Array>())[0].find("track_metadata");
    EXPECT_EQ(metadata.find("release_name"), nullptr);
    EXPECT_EQ(std::string(asText(metadata.find("additional_info")->serialize())),
              R"({"submission_client":"Lyrewave","submission_client_version":""})");

    // Setting a player adds both its display name and the domain of its service.
    bare.player = PlayerType::appleMusic;
    const Json apple = parsed(ListenBrainzSubmission::body(import_, std::vector{listen(bare)}, ""));
    EXPECT_EQ(*additionalInfo(apple).find("media_player")->getIf<std::string>(), "Apple Music");
    EXPECT_EQ(*additionalInfo(apple).find("music_service")->getIf<std::string>(), "music.apple.com");
}

TEST(ListenBrainzSubmission, RoundsDurationsToMillisecondsHalvesAwayFromZero) {
    // 0.0025 seconds are 2.5 milliseconds and give 3, where rounding halves to even would give 2.
    // A tiny positive duration may round to 0 and is still written, but a duration of 0 is left
    // out. 9.2e15 seconds make 9.2e18 milliseconds, just within a 64-bit integer; 1e17 would
    // overflow it and is left out.
    const std::pair<double, std::optional<std::int64_t>> cases[] = {
        {0.0004, 0},
        {0.0005, 1},
        {0.0025, 3},
        {0, std::nullopt},
        {-1, std::nullopt},
        {NAN, std::nullopt},
        {INFINITY, std::nullopt},
        {1e17, std::nullopt},
        {9.2e15, 9'200'000'000'000'000'000},
    };
    for (const auto& [seconds, milliseconds] : cases) {
        ListenBrainzTrack timed = track();
        timed.duration = seconds;
        const Json body = parsed(ListenBrainzSubmission::body(playingNow, timed, "1"));
        const Json* written = additionalInfo(body).find("duration_ms");
        // A missing field is compared as -1, which no case expects, so its absence is reported as
        // a mismatch instead of dereferencing null.
        if (milliseconds)
            EXPECT_EQ(written ? *written->getIf<std::int64_t>() : -1, *milliseconds) << seconds;
        else
            EXPECT_EQ(written, nullptr) << seconds;
    }
}

TEST(ListenBrainzSubmission, WritesPlayingNowWithoutATime) {
    const Json body = parsed(ListenBrainzSubmission::body(playingNow, track(), "1"));
    EXPECT_EQ(*body.find("listen_type")->getIf<std::string>(), "playing_now");
    const auto& items = *body.find("payload")->getIf<Json::Array>();
    ASSERT_EQ(items.size(), 1U);
    // A null pointer means that the key is absent, not that its value is null.
    EXPECT_EQ(items[0].find("listened_at"), nullptr);
}

TEST(ListenBrainzSubmission, ChecksTheCountBeforeTheListensAndBuildsNoPartialBody) {
    // Two listens that are bad in themselves, sent as `single`, must be refused for their number,
    // which shows that the count is checked first.
    const std::vector<ListenBrainzListen> bad(2, listen(track("")));
    std::vector<ListenBrainzListen> thousand(1000, listen());
    std::vector<ListenBrainzListen> tooMany(1001, listen());
    std::vector<ListenBrainzListen> badAt150(200, listen());
    // Index 149 is the 150th of 200 listens: one bad entry in the middle refuses the whole import.
    badAt150[149].track.title = " ";
    // An import takes 1 to 1000 listens, so 1000 passes and 1001 does not. The overloads are not
    // interchangeable either: `playingNow` refuses a list of listens, and `single` refuses a bare
    // track.
    const std::pair<std::function<void()>, std::optional<Kind>> cases[] = {
        {[] { (void)ListenBrainzSubmission::body(import_, std::vector<ListenBrainzListen>{}, "1"); },
         Kind::invalidListenCount},
        {[&] { (void)ListenBrainzSubmission::body(import_, tooMany, "1"); }, Kind::invalidListenCount},
        {[&] { (void)ListenBrainzSubmission::body(single, bad, "1"); }, Kind::invalidListenCount},
        {[] { (void)ListenBrainzSubmission::body(playingNow, std::vector{listen()}, "1"); },
         Kind::invalidListenCount},
        {[] { (void)ListenBrainzSubmission::body(single, track(), "1"); }, Kind::invalidListenCount},
        {[&] { (void)ListenBrainzSubmission::body(import_, badAt150, "1"); }, Kind::unsubmittable},
        {[] { (void)ListenBrainzSubmission::body(playingNow, track("a", "\t"), "1"); }, Kind::unsubmittable},
        {[&] { (void)ListenBrainzSubmission::body(import_, thousand, "1"); }, std::nullopt},
    };
    for (std::size_t index = 0; const auto& [build, kind] : cases)
        EXPECT_EQ(failureOf(build), kind) << "case " << index++;
}

TEST(ListenBrainzSubmission, SendsBrokenTextAsReplacementCharacters) {
    // The byte 0xFF never occurs in valid UTF-8. It turns into one U+FFFD, so the listen can still
    // be sent.
    const Json body =
        parsed(ListenBrainzSubmission::body(single, std::vector{listen(track("a\xFF", "b"))}, "1"));
    const Json& metadata = *(*body.find("payload")->getIf<Json::Array>())[0].find("track_metadata");
    EXPECT_EQ(*metadata.find("track_name")->getIf<std::string>(), "a\uFFFD");
}

} // namespace
} // namespace lyrewave::test
