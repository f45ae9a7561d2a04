/*
 * Checks how a Track is built from the user info that Music and Spotify send with a playback
 * notification. Two small helpers hand a dictionary to the reader of one player, and most checks
 * compare the whole optional Track, so a field filled by mistake fails just as a missing one does.
 * The readers differ in their keys, in the unit of the length and in what they accept without a
 * title or artist. The last test passes both readers a plain map of variants instead of a property
 * list dictionary.
 */
#include "LyrewaveKit/Player/Model/Track.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Info = PropertyList::Dictionary;

std::optional<Track> music(const Info& userInfo) {
    return Track::fromUserInfo(&userInfo);
}

std::optional<Track> spotify(const Info& userInfo) {
    return Track::fromSpotifyUserInfo(&userInfo);
}

// The artist must be a non-empty string, while the name has to be present but may be empty. An
// artist of another type, such as the integer 7, counts as no artist at all.
TEST(TrackFromNotification, NeedsAMusicTrackToHaveAnArtist) {
    EXPECT_EQ(Track::fromUserInfo(nullptr), std::nullopt);
    EXPECT_EQ(music({{"Name", ""}, {"Artist", "Band"}}), (Track{.title = "", .artist = "Band"}));
    EXPECT_EQ(music({{"Name", "Song"}, {"Artist", ""}}), std::nullopt);
    EXPECT_EQ(music({{"Artist", "Band"}}), std::nullopt);
    EXPECT_EQ(music({{"Name", "Song"}, {"Artist", std::int64_t{7}}}), std::nullopt);
    EXPECT_EQ(music({{"Name", "Song"},
                     {"Artist", "Band"},
                     {"Album", "LP"},
                     {"Album Artist", "Various"},
                     {"Genre", "Jazz"},
                     {"Player State", "Playing"}}),
              (Track{.title = "Song", .artist = "Band", .album = "LP", .albumArtist = "Various"}));
}

// A number above 30000 is taken as milliseconds and divided by 1000; one up to and including 30000
// is taken as seconds. So 240000 gives 240 and 30001.0 gives 30.001, but exactly 30000 stays
// 30000. The limit itself is in the table because a change from "above" to "at least" would show
// nowhere else.
TEST(TrackFromNotification, ReadsMusicTotalTimeAsMillisecondsOnlyAbove30000) {
    const std::pair<PropertyList, std::optional<double>> cases[] = {
        {std::int64_t{240'000}, 240}, {std::int64_t{30'000}, 30'000},
        {30'001.0, 30.001},           {215.5, 215.5},
        {"240000", std::nullopt},     {true, std::nullopt}};
    for (const auto& [totalTime, duration] : cases) {
        const auto track = music({{"Name", "Song"}, {"Artist", "Band"}, {"Total Time", totalTime}});
        // A string or a boolean as the total time costs the track its duration, not its existence.
        ASSERT_TRUE(track);
        EXPECT_EQ(track->duration, duration);
        EXPECT_FALSE(track->isAdvertisement || track->spotifyURI || track->mediaKind);
    }
}

TEST(TrackFromNotification, TellsSpotifyItemsByTheirIdentifier) {
    struct Case {
        Info userInfo;
        std::optional<Track> track;
    };
    const Case cases[] = {
        {{{"Track ID", "spotify:ad:123"}},
         Track{.title = "Advertisement",
               .artist = "Spotify",
               .isAdvertisement = true,
               .spotifyURI = "spotify:ad:123"}},
        {{{"Track ID", "spotify:ad:1"}, {"Name", "Buy"}, {"Artist", "Shop"}},
         Track{.title = "Buy", .artist = "Shop", .isAdvertisement = true, .spotifyURI = "spotify:ad:1"}},
        {{{"Track ID", "spotify:episode:9"}, {"Name", "Talk"}, {"Artist", "Host"}},
         Track{.title = "Talk", .artist = "Host", .spotifyURI = "spotify:episode:9", .mediaKind = "podcast"}},
        {{{"Track ID", "spotify:track:"}, {"Name", "Song"}, {"Artist", "Band"}},
         Track{.title = "Song", .artist = "Band", .spotifyURI = "spotify:track:", .mediaKind = "song"}},
        {{{"Track ID", "spotify:track:4uLU6h"},
          {"Name", "Song"},
          {"Artist", "Band"},
          {"Album", "LP"},
          {"Duration", std::int64_t{1500}}},
         Track{.title = "Song",
               .artist = "Band",
               .album = "LP",
               .duration = 1.5,
               .spotifyTrackID = "4uLU6h",
               .spotifyURI = "spotify:track:4uLU6h",
               .mediaKind = "song"}},
        {{{"Track ID", "local:track:1"}, {"Name", "Song"}, {"Artist", "Band"}},
         Track{.title = "Song", .artist = "Band"}},
        {{{"Track ID", "Spotify:track:1"}, {"Name", "Song"}, {"Artist", "Band"}},
         Track{.title = "Song", .artist = "Band"}},
        {{{"Name", "Song"}, {"Artist", "Band"}, {"Duration", 3'600'000.0}},
         Track{.title = "Song", .artist = "Band", .duration = 3600}},
        {{{"Name", "Song"}}, std::nullopt},
        {{{"Track ID", "spotify:track:1"}, {"Artist", "Band"}}, std::nullopt},
        {{{"Track ID", std::int64_t{1}}, {"Name", "Song"}, {"Artist", "Band"}},
         Track{.title = "Song", .artist = "Band"}},
    };
    for (const auto& [userInfo, track] : cases)
        EXPECT_EQ(spotify(userInfo), track) << (track ? track->title : "no track");
    EXPECT_EQ(Track::fromSpotifyUserInfo(nullptr), std::nullopt);
}

TEST(TrackFromNotification, ReadsTheUserInfoOfADistributedNotification) {
    using Value = std::variant<bool, std::int64_t, double, std::string>;
    // One map carries the keys of both players, to show that each reader keeps to its own: Music's
    // takes 240 seconds from the total time and ignores the track ID, while Spotify's finds a
    // boolean under its length key and leaves the duration empty.
    const std::map<std::string, Value, std::less<>> userInfo = {{"Name", std::string("Song")},
                                                                {"Artist", std::string("Band")},
                                                                {"Total Time", std::int64_t{240'000}},
                                                                {"Track ID", std::string("spotify:track:7")},
                                                                {"Duration", true}};
    EXPECT_EQ(Track::fromUserInfo(&userInfo), (Track{.title = "Song", .artist = "Band", .duration = 240}));
    EXPECT_EQ(Track::fromSpotifyUserInfo(&userInfo), (Track{.title = "Song",
                                                            .artist = "Band",
                                                            .spotifyTrackID = "7",
                                                            .spotifyURI = "spotify:track:7",
                                                            .mediaKind = "song"}));
    // A bare nullptr has no map type, so the cast is what sends the call to the reader of this
    // kind of map.
    EXPECT_EQ(Track::fromUserInfo(static_cast<const decltype(userInfo)*>(nullptr)), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
