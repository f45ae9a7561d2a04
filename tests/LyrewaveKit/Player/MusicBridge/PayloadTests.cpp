/*
 * Checks the text records that pass between the player scripts and the Track model, from both
 * ends. Parsers split a record at "||" and turn its fields into a Track or an artwork address,
 * while the MPRIS side writes records of the same layout, and notification dictionaries, from a
 * player's metadata. Fields are told apart by position alone, so the writers and the parsers have
 * to agree on order and count. The error log and the reading of raw metadata are checked here as
 * well.
 */
#include "LyrewaveKit/Artwork/SpotifyArtworkPayload.h"
#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "LyrewaveKit/Player/MusicBridge/AppleScriptErrorLog.h"
#include "LyrewaveKit/Player/MusicBridge/MusicCurrentTrackPayload.h"
#include "LyrewaveKit/Player/MusicBridge/Scripts/MprisTrackFields.h"
#include "LyrewaveKit/Player/MusicBridge/SpotifyCurrentTrackPayload.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

// A fixed time zone keeps the expected dates the same on every machine.
const Calendar warsaw = *Calendar::inTimeZone("Europe/Warsaw");

/// A 19-field record with these fields replaced.
std::string record(const std::map<int, std::string>& fields) {
    // The position gives the meaning: 1 is the artist, 5 the length in seconds, 6 the fetch error,
    // 8 the year, 9 the release date, 11 the compilation flag, 12 the media kind, 17 the live
    // stream flag and 18 the kind of source.
    std::vector<std::string> parts{
        "Song", "Artist", "Album", "",  "id", "245", "",    "Pop", "2024", "2024-03-05 14:07:09",
        "",     "0",      "song",  "3", "",   "1",   "PID", "0",   "file"};
    // The index is not checked, so it has to lie between 0 and 18.
    for (const auto& [index, text] : fields)
        parts[index] = text;
    std::string joined;
    // The separator goes before each part but the first, so an empty part still holds its place
    // and 19 parts give 18 separators.
    for (std::size_t index = 0; index < parts.size(); ++index)
        joined += (index ? "||" : "") + parts[index];
    return joined;
}

TEST(MusicCurrentTrackPayload, ReadsEachFieldAsItsOwnKind) {
    const auto track = MusicCurrentTrackPayload::parse(record({}), true, warsaw);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title, "Song");
    EXPECT_EQ(track->albumArtist, std::nullopt);
    EXPECT_EQ(track->duration, 245.0);
    EXPECT_EQ(track->releaseYear, 2024);
    EXPECT_EQ(track->releaseDate, warsaw.date({2024, 3, 5, 14, 7, 9}));
    EXPECT_EQ(track->isCompilation, false);
    EXPECT_EQ(track->libraryPlayedCount, 3);
    EXPECT_EQ(track->librarySkippedCount, 1);
    EXPECT_EQ(track->persistentID, "PID");
    EXPECT_EQ(track->isInLibrary, true);
    // This comes from the second argument of the parse, not from the record.
    EXPECT_EQ(track->isLoved, true);

    using Reading = std::function<bool(const Track&)>;
    // Each case spoils or varies one field. A comma serves as the decimal sign, so "245,5" is
    // 245.5, but "1,234.5" is no number. A year must be positive and without a leading space. Date
    // and time may be parted by several spaces but not by a "T". Flags take digits, not words. An
    // unfamiliar media kind becomes "unknown", while an empty one stays empty.
    const std::pair<std::map<int, std::string>, Reading> cases[] = {
        {{{5, "245,5"}}, [](const Track& t) { return t.duration == 245.5; }},
        {{{5, "1,234.5"}}, [](const Track& t) { return !t.duration; }},
        {{{8, "0"}}, [](const Track& t) { return !t.releaseYear; }},
        {{{8, "-3"}}, [](const Track& t) { return !t.releaseYear; }},
        {{{8, " 2024"}}, [](const Track& t) { return !t.releaseYear; }},
        {{{9, "2024-03-05  14:07:09"}},
         [](const Track& t) { return t.releaseDate == warsaw.date({2024, 3, 5, 14, 7, 9}); }},
        {{{9, "2024-03-05T14:07:09"}}, [](const Track& t) { return !t.releaseDate; }},
        {{{9, "2024-03 14:07:09"}}, [](const Track& t) { return !t.releaseDate; }},
        {{{11, "yes"}}, [](const Track& t) { return !t.isCompilation; }},
        {{{12, "Song"}}, [](const Track& t) { return t.mediaKind == "unknown"; }},
        {{{12, ""}}, [](const Track& t) { return !t.mediaKind; }},
        {{{17, "true"}}, [](const Track& t) { return !t.isLiveStream; }},
        {{{18, "url"}}, [](const Track& t) { return t.isInLibrary == false; }},
        {{{18, ""}}, [](const Track& t) { return !t.isInLibrary; }},
    };
    for (const auto& [fields, holds] : cases) {
        const auto parsed = MusicCurrentTrackPayload::parse(record(fields), false, warsaw);
        // A field that can't be read is left empty and doesn't cost the rest of the record.
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(holds(*parsed)) << record(fields);
    }
}

// Fewer than six fields, or an empty artist, give no track. From six fields on, a count other than
// 19 means that later positions can't be relied on, so just the first six are used and the
// mismatch is logged.
TEST(MusicCurrentTrackPayload, KeepsTheFirstSixFieldsOfARecordOfAnotherLengthAndSaysWhy) {
    EXPECT_EQ(MusicCurrentTrackPayload::parse("NOT_RUNNING ", false, warsaw), std::nullopt);
    EXPECT_EQ(MusicCurrentTrackPayload::parse("a||b||c||d||e", false, warsaw), std::nullopt);
    EXPECT_EQ(MusicCurrentTrackPayload::parse(record({{1, ""}}), false, warsaw), std::nullopt);
    const std::string full = record({});
    // Cutting at the last separator leaves 18 fields. The genre is still in the text at position 7
    // but is dropped, while the length at position 5 survives.
    const auto shorter = MusicCurrentTrackPayload::parse(full.substr(0, full.rfind("||")), false, warsaw);
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->genre, std::nullopt);
    EXPECT_EQ(shorter->duration, 245.0);
    EXPECT_TRUE(logged("received 18 fields, expected 19: fewer fields than expected"));
    EXPECT_TRUE(MusicCurrentTrackPayload::parse(full + "||more", false, warsaw));
    EXPECT_TRUE(logged("received 20 fields, expected 19: more fields than expected"));
    EXPECT_EQ(MusicCurrentTrackPayload::fetchErrorText(record({{6, "genre"}})), "genre");
}

// Spotify's record is shorter: title, artist, album, album artist, length in milliseconds and URI.
// Thus 180000 gives 180 seconds, and "1800000,5" gives 1800.0005.
TEST(SpotifyCurrentTrackPayload, ReadsTracksAdvertisementsAndEpisodes) {
    const auto song = SpotifyCurrentTrackPayload::parse("Song||Artist||Album||||180000||spotify:track:6abc");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->duration, 180.0);
    EXPECT_EQ(song->spotifyTrackID, "6abc");
    EXPECT_EQ(song->mediaKind, "song");
    EXPECT_EQ(song->albumArtist, std::nullopt);
    const auto ad = SpotifyCurrentTrackPayload::parse("||||||||30000||spotify:ad:xyz");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->title, "Advertisement");
    EXPECT_EQ(ad->artist, "Spotify");
    EXPECT_TRUE(ad->isAdvertisement);
    // The same empty title and artist that an advertisement may have are refused for a track.
    EXPECT_EQ(SpotifyCurrentTrackPayload::parse("||||||||30000||spotify:track:xyz"), std::nullopt);
    const auto episode = SpotifyCurrentTrackPayload::parse("Show||Host||||||1800000,5||spotify:episode:42");
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->duration, 1800.0005);
    EXPECT_EQ(episode->mediaKind, "podcast");
    // These records end after the fifth field, which is enough for a track without a URI. A length
    // that is zero, negative, not a number or led by a space is left empty.
    for (const std::string_view length : {"0", "-5", "abc", " 1000"})
        EXPECT_EQ(SpotifyCurrentTrackPayload::parse("S||A||||||" + std::string(length))->duration,
                  std::nullopt)
            << length;
    EXPECT_EQ(SpotifyCurrentTrackPayload::parse("S||A||||||1||spotify:track:")->spotifyTrackID, std::nullopt);
    EXPECT_EQ(SpotifyCurrentTrackPayload::parse("S||A||B||C"), std::nullopt);
}

// The reply holds the track's URI and the artwork address. Comparing the URI with the expected ID
// keeps a late reply from giving one track the cover of another. Spaces and tabs around either
// part are dropped, but a line break is not, and the ID is compared by case.
TEST(SpotifyArtworkPayload, GivesAnHttpsURLOnlyForTheExpectedTrack) {
    const std::pair<std::string_view, bool> replies[] = {
        {"spotify:track:abc||https://i.example/a.jpg", true},
        {" \tspotify:track:abc\t || https://i.example/a.jpg ", true},
        {"spotify:track:abc\n||https://i.example/a.jpg", false},
        {"spotify:track:ABC||https://i.example/a.jpg", false},
        {"spotify:track:abd||https://i.example/a.jpg", false},
        {"spotify:episode:abc||https://i.example/a.jpg", false},
        {"spotify:track:abc||http://i.example/a.jpg", false},
        {"spotify:track:abc||missing value", false},
        {"spotify:track:abc||", false},
        {"spotify:track:abc", false},
    };
    for (const auto& [reply, hasURL] : replies)
        EXPECT_EQ(SpotifyArtworkPayload::artworkURL(reply, "abc").has_value(), hasURL) << reply;
    // An empty ID would match the bare prefix in this reply, so it is refused in its own right.
    EXPECT_EQ(SpotifyArtworkPayload::artworkURL("spotify:track:||https://i.example/a.jpg", ""), std::nullopt);
}

// The number -1743 is logged as an error that names the player. Other numbers, and errors without
// one, go to the debug level with the name of the action.
TEST(AppleScriptErrorLog, SaysAtErrorLevelOnlyThatEventsAreNotPermitted) {
    appleScriptErrorLog(ScriptError(-1743, "no"), PlayerType::spotify, "volume", KitLoggers::spotifyClient);
    EXPECT_TRUE(logged("error LyrewaveKit SpotifyClient: Apple Events to Spotify are not permitted"));
    appleScriptErrorLog(ScriptError(-600, "gone"), PlayerType::appleMusic, "volume",
                        KitLoggers::appleMusicClient);
    appleScriptErrorLog(ScriptError(std::nullopt, "odd"), PlayerType::appleMusic, "x",
                        KitLoggers::appleMusicClient);
    EXPECT_TRUE(logged("debug LyrewaveKit AppleMusicClient: AppleScript error (volume): {number = -600;"));
    EXPECT_TRUE(logged("debug LyrewaveKit AppleMusicClient: AppleScript error (x): {message = odd}"));
    EXPECT_EQ(hexByteStrings(Bytes{0x00, 0x0a, 0xff}), (std::vector<std::string>{"00", "0A", "FF"}));
}

TEST(MprisTrackFields, WriteTheRecordsThatTheScriptsGive) {
    // The length is in microseconds: 245,500,000 becomes 245.5 seconds in Music's record and
    // 245500 milliseconds in Spotify's.
    const MprisMap metadata{
        {"xesam:title", "T"},
        {"xesam:artist", MprisList{"A", "B"}},
        {"xesam:genre", "Jazz"},
        {"mpris:length", std::int64_t{245'500'000}},
        {"mpris:trackid", MprisObjectPath{"/org/mpd/Track/7"}},
        {"xesam:contentCreated", "2024-03-05"},
        {"xesam:useCount", std::uint64_t{3}},
        {"xesam:url", "https://radio.example/stream"},
    };
    // The record has to have all 19 fields, empty ones included, or the parser would drop those
    // after the sixth. The track ID fills positions 4 and 16, the year is taken from the date, and
    // a date without a time gets midnight.
    EXPECT_EQ(MprisTrackFields::musicRecord(MprisMetadata::from(metadata)),
              "T||A, B||||||/org/mpd/Track/7||245.5||||Jazz||2024||2024-03-05 "
              "00:00:00||||||||3||||||/org/mpd/Track/7||0||url");
    MprisMap stream = metadata;
    // Without a length, the same web address turns the live stream flag from 0 to 1.
    stream.erase("mpris:length");
    EXPECT_TRUE(MprisTrackFields::musicRecord(MprisMetadata::from(stream)).ends_with("||1||url"))
        << "a stream without a length";
    EXPECT_EQ(MprisTrackFields::spotifyRecord(MprisMetadata::from(metadata)),
              "T||A, B||||||245500||/org/mpd/Track/7");
    // An object path is rewritten to the URI form that the parsers look for, and an ID already in
    // that form passes unchanged.
    const std::pair<std::string, std::string> ids[] = {
        {"/com/spotify/track/6abc", "spotify:track:6abc"},
        {"spotify:track:6abc", "spotify:track:6abc"},
        {"/com/spotify/ad/9", "spotify:ad:9"},
        {"/com/spotify/episode/42", "spotify:episode:42"},
    };
    for (const auto& [id, uri] : ids)
        EXPECT_EQ(MprisTrackFields::spotifyURI(MprisMetadata{.trackId = id}), uri) << id;
    EXPECT_EQ(MprisTrackFields::localDateText("2024-13-05"), "2024-13-05 00:00:00") << "read, not checked";
    EXPECT_EQ(MprisTrackFields::localDateText("soon"), "");
}

TEST(MprisTrackFields, MakeEachPlayersNotificationFromThePlayback) {
    const MprisPlayback playback{
        .status = "Playing",
        .metadata = MprisMetadata::from({{"xesam:title", "Song"},
                                         {"xesam:artist", "Band"},
                                         {"xesam:albumArtist", MprisList{"X", "Y"}},
                                         {"mpris:length", 245'500'000.0},
                                         {"mpris:trackid", MprisObjectPath{"/com/spotify/track/6abc"}}}),
    };
    // Music's total time is a whole number of milliseconds. As 245500 is above 30000, the
    // notification reader turns it back into 245.5 seconds.
    EXPECT_EQ(MprisTrackFields::userInfo(PlayerType::appleMusic, playback),
              (PropertyList::Dictionary{{"Name", std::string("Song")},
                                        {"Artist", std::string("Band")},
                                        {"Album Artist", std::string("X, Y")},
                                        {"Total Time", std::int64_t{245'500}},
                                        {"Player State", std::string("Playing")}}));
    // Spotify's length is a floating-point number under another key, and its dictionary has the
    // track ID but no album artist.
    EXPECT_EQ(MprisTrackFields::userInfo(PlayerType::spotify, playback),
              (PropertyList::Dictionary{{"Name", std::string("Song")},
                                        {"Artist", std::string("Band")},
                                        {"Duration", 245'500.0},
                                        {"Track ID", std::string("spotify:track:6abc")},
                                        {"Player State", std::string("Playing")}}));
    EXPECT_EQ(MprisTrackFields::userInfo(PlayerType::appleMusic, {.status = "Stopped"}),
              (PropertyList::Dictionary{{"Player State", std::string("Stopped")}}))
        << "a player that has shown no track";
}

// A value of the wrong form leaves its field empty without spoiling the others. A lone string is
// taken as a list of one artist, but a list is no title, a list with a number in it is dropped
// whole, and a use count sent as text is ignored.
TEST(MprisMetadata, ReadsEachFieldInTheFormsThatPlayersSendAndNoOther) {
    const MprisMetadata read = MprisMetadata::from({
        {"mpris:trackid", "/org/mpd/Track/7"},
        {"mpris:length", std::uint64_t{35'000'000}},
        {"xesam:title", MprisList{"not", "a title"}},
        {"xesam:artist", "One"},
        {"xesam:genre", MprisList{"Jazz", "Folk"}},
        {"xesam:composer", MprisList{"A", std::int64_t{2}}},
        {"xesam:useCount", "3"},
        {"xesam:userRating", std::int64_t{1}},
    });
    EXPECT_EQ(read, (MprisMetadata{.trackId = "/org/mpd/Track/7",
                                   .length = 35'000'000,
                                   .artists = std::vector<std::string>{"One"},
                                   .genres = std::vector<std::string>{"Jazz", "Folk"},
                                   .userRating = 1.0}));
    // A floating-point length is accepted when it is whole, as 245'500'000.0 is in the
    // notification test.
    EXPECT_EQ(MprisMetadata::from({{"mpris:length", 1.5}}).length, std::nullopt) << "not whole";
}

} // namespace
} // namespace lyrewave::test
