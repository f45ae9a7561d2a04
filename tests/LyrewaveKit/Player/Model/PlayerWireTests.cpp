/*
 * Checks the JSON form in which the player state travels, in both directions. A full state and a
 * minimal one serve as the base: tests encode them, change a field or some bytes, and decode the
 * result. Decoding is all or nothing, so a single bad field gives no state at all, while an
 * optional field may simply be absent. Two further tests cover the conversion from the player
 * model to the wire types, and one the shared empty state.
 */
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gmock/gmock.h>

#include <cmath>
#include <thread>

namespace lyrewave::test {
namespace {

using testing::ElementsAre;

// Gives nothing when the text is refused, so the tests can compare the outcome directly.
std::optional<LyrewavePlayerState> decodedState(std::string_view json) {
    return XPCCodableHelpers::decode<LyrewavePlayerState>(asBytes(json));
}

// Lists the top-level names in the order the parsed object holds them. The text has to be a JSON
// object, since the result is used without a check.
std::vector<std::string> keysOf(const Bytes& json) {
    std::vector<std::string> keys;
    for (const auto& member : *Json::parse(json).getIf<Json::Object>())
        keys.push_back(member.first);
    return keys;
}

/// Only the keys that the state requires, and a track with only its own.
constexpr std::string_view minimalState =
    R"({"playerState":2,"capabilities":{"canLove":true,"canDislike":false,"canRate":false,)"
    R"("canAddToLibrary":false,"hasThreeStateRepeat":false},"volume":40,"isMuted":false,)"
    R"("shuffleEnabled":true,"playerPosition":12.5,"timestamp":"2026-01-04T00:00:00Z",)"
    R"("track":{"title":"Song","artist":"Band"}})";

// A state with every optional field of its own filled in, so a field lost on the way shows up in a
// comparison. The title has letters beyond ASCII, a slash and quotes that need escaping, and the
// artwork has bytes that are not valid text. The time is a whole second because the wire keeps no
// fraction.
LyrewavePlayerState fullState() {
    return {.track = XPCTrack{.title = "Ünïcødé / \"quoted\"",
                              .artist = "Band",
                              .album = "Album",
                              .albumArtist = "Various",
                              .duration = 215.25,
                              .artworkData = Bytes{0, 1, 2, 0xff, 0xfe},
                              .isLoved = false,
                              .isAdvertisement = true,
                              .isLiveStream = true,
                              .motionArtworkLoopID = "loop-1"},
            .playerState = XPCPlayerState::paused,
            .playerType = XPCPlayerType::spotify,
            .capabilities = XPCPlayerCapabilities::appleMusic,
            .volume = 73,
            .isMuted = true,
            .shuffleEnabled = true,
            .repeatMode = XPCRepeatMode::one,
            .rating = 80,
            .isLoved = true,
            .isDisliked = false,
            .playerPosition = 61.75,
            .timestamp = Date::since1970(1'767'484'800)};
}

// The wire has no states for winding, so both kinds become playing, and a listener that only asks
// whether something plays still gets yes.
TEST(PlayerWire, WindingTravelsAsPlaying) {
    const std::pair<PlayerState, XPCPlayerState> cases[] = {
        {PlayerState::unknown, XPCPlayerState::unknown},
        {PlayerState::stopped, XPCPlayerState::stopped},
        {PlayerState::playing, XPCPlayerState::playing},
        {PlayerState::paused, XPCPlayerState::paused},
        {PlayerState::fastForwarding, XPCPlayerState::playing},
        {PlayerState::rewinding, XPCPlayerState::playing}};
    for (const auto& [state, wire] : cases)
        EXPECT_EQ(toXPC(state), wire) << rawValue(state);
    EXPECT_TRUE(isPlaying(toXPC(PlayerState::rewinding)));
    EXPECT_FALSE(isPlaying(XPCPlayerState::paused));
    EXPECT_EQ(toXPC(RepeatMode::off), XPCRepeatMode::off);
    EXPECT_EQ(toXPC(PlayerType::appleMusic), XPCPlayerType::appleMusic);
    EXPECT_EQ(toXPC(PlayerCapabilities::appleMusic), XPCPlayerCapabilities::appleMusic);
}

// The genre and the persistent ID have no place in the wire track and are gone from the result,
// while the fields that it does have keep their values.
TEST(PlayerWire, SendsOnlyWhatATrackShows) {
    const Track track{.title = "Song",
                      .artist = "Band",
                      .album = "Album",
                      .artworkData = Bytes{9},
                      .duration = 3,
                      .isLoved = true,
                      .isLiveStream = true,
                      .genre = "Jazz",
                      .persistentID = "ABC"};
    EXPECT_EQ(toXPC(track), (XPCTrack{.title = "Song",
                                      .artist = "Band",
                                      .album = "Album",
                                      .duration = 3,
                                      .artworkData = Bytes{9},
                                      .isLoved = true,
                                      .isLiveStream = true}));
}

TEST(PlayerWire, RoundTripsEveryFieldAndCutsTheTimeStampToTheSecond) {
    LyrewavePlayerState state = fullState();
    // Three quarters of a second tell cutting from rounding: the text has to stay at 00:00:00,
    // where rounding would write 00:00:01.
    state.timestamp = state.timestamp + 0.75;
    const auto json = XPCCodableHelpers::encode(state);
    ASSERT_TRUE(json);
    EXPECT_THAT(asText(*json), testing::HasSubstr(R"("timestamp":"2026-01-04T00:00:00Z")"));
    // The five bytes 00 01 02 ff fe in Base64: the first three give AAEC, the last two give //4
    // and one padding sign. The slashes have to stand unescaped.
    EXPECT_THAT(asText(*json), testing::HasSubstr(R"("artworkData":"AAEC//4=")"));
    // Compared with a fresh full state, not with the one encoded, whose extra 0.75 s is gone by
    // now.
    EXPECT_EQ(XPCCodableHelpers::decode<LyrewavePlayerState>(*json), fullState());
}

TEST(PlayerWire, LeavesAbsentFieldsOut) {
    const auto json = XPCCodableHelpers::encode(LyrewavePlayerState{.playerPosition = 120});
    ASSERT_TRUE(json);
    // The exact list of names, in alphabetical order. An absent track, rating or repeat mode must
    // not appear, not even as null.
    EXPECT_THAT(keysOf(*json), ElementsAre("capabilities", "isMuted", "playerPosition", "playerState",
                                           "shuffleEnabled", "timestamp", "volume"));
    // Whole numbers are written without a fraction.
    EXPECT_THAT(asText(*json), testing::HasSubstr(R"("playerPosition":120,)"));
}

TEST(PlayerWire, ReadsATrackWithoutItsFlagsAsNeither) {
    const auto state = decodedState(minimalState);
    ASSERT_TRUE(state);
    // The track on the wire has no flags, and the expected one leaves them at their defaults, so
    // missing flags are no error here, unlike a missing isMuted in the state itself.
    EXPECT_EQ(state->track, (XPCTrack{.title = "Song", .artist = "Band"}));
    EXPECT_EQ(state->timestamp, Date::since1970(1'767'484'800));
    EXPECT_EQ(state->playerType, std::nullopt);
}

TEST(PlayerWire, RefusesAStateWithAnyBadField) {
    // Changes the first place where the text occurs in the minimal state. The text has to be
    // there: otherwise replace gets a position past the end and throws.
    const auto replaced = [](std::string_view from, std::string_view to) {
        std::string json(minimalState);
        json.replace(json.find(from), from.size(), to);
        return json;
    };
    // One fault per row, with the rest of the state valid, so a refusal points at that field. The
    // rows cover a missing required name, numbers without a case, wrong types, a fraction where a
    // whole number belongs, time stamps in another form, a null, and Base64 of a single character,
    // which cannot make up a byte. The optional rating, repeatMode and playerType may be absent,
    // but once present they have to be valid.
    const std::string cases[] = {
        replaced(R"("artist":"Band")", R"("albumArtist":"Band")"),
        replaced(R"("playerState":2)", R"("playerState":4)"),
        replaced(R"("playerState":2)", R"("playerState":"2")"),
        replaced(R"("volume":40,)", R"("volume":40,"repeatMode":0,)"),
        replaced(R"("volume":40)", R"("volume":40.5)"),
        replaced(R"("volume":40,)", R"("volume":40,"playerType":"Spotify",)"),
        replaced(R"("volume":40,)", R"("volume":40,"rating":true,)"),
        replaced("00:00:00Z", "00:00:00.250Z"),
        replaced("00:00:00Z", "00:00:00"),
        replaced(R"("canLove":true,)", ""),
        replaced(R"("isMuted":false,)", ""),
        replaced(R"("playerPosition":12.5)", R"("playerPosition":null)"),
        replaced(R"("title":"Song")", R"("title":"Song","artworkData":"A")"),
    };
    for (const auto& json : cases)
        EXPECT_EQ(decodedState(json), std::nullopt) << json;
}

TEST(PlayerWire, ReadsATimeStampOnlyInUTCWithZ) {
    // Every offset names the same instant as the first case; none of them is the wire's form.
    const std::pair<std::string_view, std::optional<Date>> cases[] = {
        {"2026-01-04T00:00:00Z", Date::since1970(1'767'484'800)},
        {"2026-01-04T01:00:00+01:00", {}},
        {"2026-01-03T23:00:00-01:00", {}},
        {"2026-01-04T00:00:00+00:00", {}},
        {"2026-01-04T00:00:00-0000", {}},
        {"2026-01-04T00:00:00z", {}},
        {"2026-01-04T00:00:00.000Z", {}},
    };
    for (const auto& [timestamp, date] : cases) {
        std::string json(minimalState);
        // The time stamp is 20 characters long; its replacement may be longer, as in the rows with
        // an offset.
        json.replace(json.find("2026-01-04T00:00:00Z"), 20, timestamp);
        const auto state = decodedState(json);
        // A refused time stamp refuses the whole state, so no date is left to compare.
        EXPECT_EQ(state ? std::optional(state->timestamp) : std::nullopt, date) << timestamp;
    }
}

TEST(PlayerWire, KeepsArtworkBytesExactlyAndEmptyArtworkPresent) {
    // Empty artwork has to come back as present with no bytes, not as absent. The large one is
    // 70,000 bytes, one more than a multiple of three, so its Base64 ends in two padding signs.
    for (const Bytes& artwork : {Bytes{}, Bytes(70'000, 0xA5)}) {
        LyrewavePlayerState state = fullState();
        state.track->artworkData = artwork;
        const auto json = XPCCodableHelpers::encode(state);
        ASSERT_TRUE(json);
        const auto decoded = XPCCodableHelpers::decode<LyrewavePlayerState>(*json);
        ASSERT_TRUE(decoded && decoded->track);
        EXPECT_EQ(decoded->track->artworkData, artwork);
    }
}

TEST(PlayerWire, WritesNothingForANumberThatIsNotFinite) {
    // JSON has no way to write NaN or infinity. One is put in the state itself and one in the
    // track inside it, and either makes the whole encoding fail instead of leaving a field out.
    LyrewavePlayerState position = fullState();
    position.playerPosition = NAN;
    LyrewavePlayerState duration = fullState();
    duration.track->duration = INFINITY;
    EXPECT_EQ(XPCCodableHelpers::encode(position), std::nullopt);
    EXPECT_EQ(XPCCodableHelpers::encode(duration), std::nullopt);
}

TEST(PlayerWire, HasOneEmptyStateForTheWholeProcess) {
    // Sized in advance, so each thread writes to an element of its own and none of them moves.
    std::vector<LyrewavePlayerState> seen(8);
    {
        // The threads are joined at the end of this block, before the results are read.
        std::vector<std::jthread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot] { slot = LyrewavePlayerState::empty(); });
    }
    // The time stamp is compared too, so eight empty states made at different moments would not be
    // equal.
    for (const auto& state : seen)
        EXPECT_EQ(state, seen.front());
    const LyrewavePlayerState empty = seen.front();
    EXPECT_EQ(empty.playerState, XPCPlayerState::stopped);
    EXPECT_EQ(empty.volume, 50);
    EXPECT_EQ(empty.capabilities, XPCPlayerCapabilities::spotify);
    EXPECT_FALSE(empty.track || empty.playerType || empty.repeatMode || empty.rating || empty.isLoved);
    // The stamp was taken at some point before now, so it can be earlier but not later.
    EXPECT_LE(empty.timestamp, Date::now());
}

TEST(PlayerWire, TakesAnyDamageToAReplyWithoutAPartialState) {
    const Bytes json = *XPCCodableHelpers::encode(fullState());
    // Every cut that loses at least the last byte has to be refused. The closing brace is missing
    // in all of them, so no prefix may pass for a smaller state.
    for (std::size_t length = 0; length < json.size(); ++length)
        EXPECT_EQ(XPCCodableHelpers::decode<LyrewavePlayerState>(ByteView(json).first(length)), std::nullopt);
    // Replaces one byte at a time with characters that upset a JSON parser: a zero byte, a quote,
    // a backslash, an opening brace, and two bytes that are not ASCII.
    for (std::size_t index = 0; index < json.size(); ++index)
        for (const int byte : {0x00, 0x22, 0x5c, 0x7b, 0x80, 0xff}) {
            Bytes damaged = json;
            damaged[index] = static_cast<std::uint8_t>(byte);
            const auto state = XPCCodableHelpers::decode<LyrewavePlayerState>(damaged);
            // Some damage still leaves valid JSON, for instance a brace in place of a letter in
            // the title. Such a state may be accepted, but it has to be complete enough to survive
            // its own encoding and decoding unchanged.
            if (state)
                EXPECT_EQ(XPCCodableHelpers::decode<LyrewavePlayerState>(*XPCCodableHelpers::encode(*state)),
                          state);
        }
    EXPECT_EQ(XPCCodableHelpers::decode<LyrewavePlayerState>(asBytes("not json")), std::nullopt);
}

} // namespace
} // namespace lyrewave::test
