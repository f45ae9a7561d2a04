/*
 * Checks the data that passes between the main app and a widget, and the decisions made from it. A
 * payload is written and read back through the message codec, then reduced to a signature of what
 * the widget displays, and the reload gate compares that signature with the one before. The
 * delivery queue holds back newer states while one is in flight, and its generation number ties a
 * completion to the document it belongs to. The weekday conversion at the end stands on its own.
 * Nothing here opens a port or waits on a clock: times are passed in as values.
 */
#include "LyrewaveKit/Widget/Data/WidgetContentSignature.h"
#include "LyrewaveKit/Widget/Data/WidgetFirstWeekday.h"
#include "LyrewaveKit/Widget/Data/WidgetMessages.h"
#include "LyrewaveKit/Widget/Data/WidgetStateDeliveryQueue.h"
#include "LyrewaveKit/Widget/Gates/WidgetReloadGate.h"

#include <gmock/gmock.h>

#include <limits>

namespace lyrewave::test {
namespace {

// Shared starting state. It is built on empty(), so a test can change one field of it and put a
// difference in the result down to that field alone.
LyrewavePlayerState playing() {
    LyrewavePlayerState state = LyrewavePlayerState::empty();
    state.track = XPCTrack{.title = "Song", .artist = "Band", .album = "Album", .duration = 200};
    state.playerState = XPCPlayerState::playing;
    // Dates cross in whole seconds.
    state.timestamp = Date::since2001(1000);
    return state;
}

TEST(WidgetPayload, ReadsWithOrWithoutArtworkAndNeedsStateAndTheme) {
    const WidgetPayload payload{
        .state = playing(), .artwork = Bytes{1, 2, 3}, .theme = WidgetTheme::default_()};
    // The write result is dereferenced without a check, so this line relies on the payload being
    // encodable.
    const Bytes json = *WidgetMessages::widgetData.write(payload);
    EXPECT_EQ(WidgetMessages::widgetData.read(json), payload);
    // Artwork crosses as base64 text inside the JSON: the bytes 1, 2, 3 split into the six-bit
    // groups 0, 16, 8, 3, which are the letters AQID.
    EXPECT_THAT(std::string(asText(json)), testing::HasSubstr("\"artwork\":\"AQID\""));

    const std::string state = std::string(asText(*XPCCodableHelpers::encode(playing())));
    const std::string theme = std::string(asText(*XPCCodableHelpers::encode(WidgetTheme::default_())));
    const auto read = [](const std::string& text) { return WidgetMessages::widgetData.read(asBytes(text)); };
    // A member the reader doesn't know is skipped, and missing artwork reads as nullopt. State and
    // theme have no such fallback, and artwork that is present but not base64 fails the whole read
    // instead of being dropped.
    const auto bare = read(R"({"state":)" + state + R"(,"theme":)" + theme + R"(,"other":1})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->artwork, std::nullopt);
    EXPECT_TRUE(read(R"({"state":)" + state + R"(,"artwork":null,"theme":)" + theme + "}"));
    EXPECT_FALSE(read(R"({"state":)" + state + "}"));
    EXPECT_FALSE(read(R"({"theme":)" + theme + "}"));
    EXPECT_FALSE(read(R"({"state":)" + state + R"(,"artwork":"not base64!","theme":)" + theme + "}"));
}

TEST(WidgetContentSignature, ChangesWithWhatTheWidgetShowsOnly) {
    const WidgetTheme theme = WidgetTheme::default_();
    const Bytes artwork{1, 2, 3};
    const WidgetContentSignature base(playing(), artwork, theme);
    // Builds a signature from a fresh playing() state after one change. The default artwork has
    // the same bytes as the base's, so equality depends on the bytes and not on sharing a buffer.
    const auto signature = [&](auto change, std::optional<Bytes> art = Bytes{1, 2, 3}) {
        LyrewavePlayerState state = playing();
        change(state);
        return WidgetContentSignature(state, art, theme);
    };
    // Left out of what shows.
    EXPECT_EQ(signature([](auto& s) {
                  s.playerPosition = 99;
                  s.timestamp = Date::since2001(5);
              }),
              base);
    EXPECT_EQ(signature([](auto& s) {
                  s.volume = 3;
                  s.isMuted = true;
                  s.rating = 4;
                  s.isDisliked = true;
              }),
              base);
    EXPECT_EQ(signature([](auto& s) {
                  s.track->albumArtist = "X";
                  s.track->artworkData = Bytes{9};
                  s.track->isLiveStream = true;
              }),
              base);
    // The base leaves repeatMode as empty() set it, and an explicit off must give the same
    // signature as that, or a state that merely spells it out would cause a reload.
    EXPECT_EQ(signature([](auto& s) { s.repeatMode = XPCRepeatMode::off; }), base);
    // Part of it.
    EXPECT_NE(signature([](auto& s) { s.track->album.reset(); }), base);
    EXPECT_NE(signature([](auto& s) { s.playerState = XPCPlayerState::paused; }), base);
    EXPECT_NE(signature([](auto& s) { s.capabilities.canRate = true; }), base);
    EXPECT_NE(signature([](auto& s) { s.repeatMode = XPCRepeatMode::one; }), base);
    EXPECT_NE(signature([](auto&) {}, Bytes{1, 2, 4}), base);
    // A trailing zero byte counts as different artwork, so the length matters as well as the
    // leading bytes.
    EXPECT_NE(signature([](auto&) {}, Bytes{1, 2, 3, 0}), base);
    EXPECT_NE(signature([](auto&) {}, std::nullopt), base);
    WidgetTheme square = theme;
    square.cardCornerRadius = 0;
    EXPECT_NE(WidgetContentSignature(playing(), artwork, square), base);

    // Loved: the state's own, else the track's, else false.
    const auto loved = [](std::optional<bool> state, std::optional<bool> track, bool hasTrack = true) {
        LyrewavePlayerState s = playing();
        s.isLoved = state;
        s.track->isLoved = track;
        // The track is dropped last, because the line above writes through it.
        if (!hasTrack)
            s.track.reset();
        return WidgetContentSignature(s, std::nullopt, WidgetTheme::default_()).isLoved;
    };
    EXPECT_TRUE(loved(std::nullopt, true));
    EXPECT_FALSE(loved(false, true));
    EXPECT_TRUE(loved(true, std::nullopt, false));
    EXPECT_FALSE(loved(std::nullopt, std::nullopt, false));
    const WidgetContentSignature none(LyrewavePlayerState::empty(), std::nullopt, theme);
    EXPECT_EQ(none.title, std::nullopt);
    EXPECT_EQ(none.duration, std::nullopt);

    WidgetReloadGate gate;
    EXPECT_TRUE(gate.shouldReload(base, Date::since2001(0), 0));
    // The volume is not in the signature, and the position moved by 1 only 0.1 s after the last
    // reload, so neither reason to reload holds. Shuffle is in the signature and reloads at that
    // same moment.
    EXPECT_FALSE(gate.shouldReload(signature([](auto& s) { s.volume = 1; }), Date::since2001(0.1), 1));
    EXPECT_TRUE(
        gate.shouldReload(signature([](auto& s) { s.shuffleEnabled = true; }), Date::since2001(0.1), 1));
}

TEST(WidgetStateDeliveryQueue, DeliversOneAtATimeAndOnlyTheNewestWaiting) {
    WidgetStateDeliveryQueue<std::string> queue;
    EXPECT_EQ(queue.submit("a"), "a");
    const std::uint64_t generation = queue.generation();
    EXPECT_EQ(queue.submit("b"), std::nullopt);
    EXPECT_EQ(queue.submit("c"), std::nullopt);
    // "c" took the place of "b" while "a" was in flight, so "b" is never handed out. Completing
    // "a" puts "c" in flight at once, which is why a second completion is needed before the queue
    // is free.
    EXPECT_EQ(queue.complete(generation), "c");
    EXPECT_EQ(queue.complete(generation), std::nullopt);
    EXPECT_FALSE(queue.isInFlight());
    EXPECT_EQ(queue.complete(generation), std::nullopt);

    // A delivery to the document before a reset is ignored when it completes.
    EXPECT_EQ(queue.submit("d"), "d");
    const std::uint64_t old = queue.generation();
    EXPECT_EQ(queue.submit("e"), std::nullopt);
    // The reset drops the waiting "e" and also frees the slot held by "d", so "f" goes out at once
    // below.
    EXPECT_EQ(queue.reset(), old + 1);
    EXPECT_EQ(queue.complete(old), std::nullopt);
    EXPECT_EQ(queue.submit("f"), "f");
    // The late completion of "d" must not end the delivery of "f", or a further state could go out
    // beside it.
    EXPECT_EQ(queue.complete(old), std::nullopt);
    EXPECT_TRUE(queue.isInFlight());
    EXPECT_EQ(queue.complete(queue.generation()), std::nullopt);

    // The generation is unsigned, so a reset at its largest value wraps to 0.
    WidgetStateDeliveryQueue<int> wrapping(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(wrapping.reset(), 0U);
}

TEST(WidgetFirstWeekday, CountsFromMonday) {
    // Day 1 is Sunday, which ISO counts as 7, and day 2 is Monday, which is 1. Values outside 1 to
    // 7 wrap round the week: 0 acts as 7 and gives 6. The largest int leaves 1 when divided by 7,
    // so it gives 7 like day 1, and the conversion has to get there without overflowing.
    const std::pair<int, int> cases[] = {
        {1, 7}, {2, 1}, {7, 6}, {3, 2}, {0, 6}, {-1, 5}, {std::numeric_limits<int>::max(), 7}};
    for (const auto& [first, iso] : cases)
        EXPECT_EQ(WidgetFirstWeekday::isoWeekday(first), iso) << first;
    EXPECT_EQ(WidgetFirstWeekday::isoWeekday(Calendar::inTimeZone("UTC")->withFirstWeekday(Calendar::monday)),
              1);
}

} // namespace
} // namespace lyrewave::test
