/*
 * Pins down the plain values of the player model: raw values, names, capabilities, equality and
 * coded form. Raw values are tried on both sides of their valid range, because they may come from
 * outside and an unknown one has to give no case instead of a wrong one. The names and codes are
 * spelled out as literals, so changing one in the model shows up here.
 */
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/PlayerCapabilities.h"
#include "LyrewaveKit/Player/Model/PlayerState.h"
#include "LyrewaveKit/Player/Model/RepeatMode.h"
#include "LyrewaveKit/Player/Model/Track.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(PlayerModel, BuildsCasesOnlyFromTheirRawValues) {
    // The states run from 0 to 5, so -1 and 6 are the nearest values outside.
    const std::pair<int, std::optional<PlayerState>> states[] = {
        {-1, {}}, {0, PlayerState::unknown}, {3, PlayerState::paused}, {5, PlayerState::rewinding}, {6, {}}};
    for (const auto& [raw, state] : states)
        EXPECT_EQ(fromRawValue<PlayerState>(raw), state) << raw;

    // Repeat modes begin at 1, unlike the states, so a zero names no mode.
    const std::pair<int, std::optional<RepeatMode>> modes[] = {
        {0, {}}, {1, RepeatMode::all}, {3, RepeatMode::off}, {4, {}}};
    for (const auto& [raw, mode] : modes)
        EXPECT_EQ(fromRawValue<RepeatMode>(raw), mode) << raw;

    // The text has to match exactly: a capital first letter, a shortened name and an empty text
    // all give nothing.
    const std::pair<std::string_view, std::optional<PlayerType>> players[] = {
        {"appleMusic", PlayerType::appleMusic},
        {"spotify", PlayerType::spotify},
        {"AppleMusic", {}},
        {"music", {}},
        {"", {}}};
    for (const auto& [raw, player] : players)
        EXPECT_EQ(fromRawValue<PlayerType>(raw), player) << raw;
}

TEST(PlayerModel, KnowsEachPlayersNamesAndCapabilities) {
    EXPECT_EQ(bundleIdentifier(PlayerType::appleMusic), "com.apple.Music");
    EXPECT_EQ(displayName(PlayerType::appleMusic), "Apple Music");
    EXPECT_EQ(notificationName(PlayerType::appleMusic), "com.apple.Music.playerInfo");
    EXPECT_EQ(bundleIdentifier(PlayerType::spotify), "com.spotify.client");
    EXPECT_EQ(displayName(PlayerType::spotify), "Spotify");
    EXPECT_EQ(notificationName(PlayerType::spotify), "com.spotify.client.PlaybackStateChanged");
    EXPECT_EQ(allCases<PlayerType>(), (std::array{PlayerType::appleMusic, PlayerType::spotify}));

    EXPECT_EQ(PlayerCapabilities::capabilities(PlayerType::appleMusic),
              (PlayerCapabilities{true, true, true, true, true}));
    // Spotify has none of the five capabilities, the same as a value with nothing set.
    EXPECT_EQ(PlayerCapabilities::capabilities(PlayerType::spotify), PlayerCapabilities{});
}

TEST(PlayerModel, CodesAPlayerAsItsRawText) {
    // The quotes belong to the expected bytes: a player is coded as a JSON string.
    EXPECT_EQ(XPCCodableHelpers::encode(PlayerType::appleMusic), toBytes(R"("appleMusic")"));
    EXPECT_EQ(XPCCodableHelpers::decode<PlayerType>(asBytes(R"("spotify")")), PlayerType::spotify);
    EXPECT_EQ(XPCCodableHelpers::decode<PlayerType>(asBytes(R"("Spotify")")), std::nullopt);
}

TEST(PlayerModel, TellsAnAbsentFieldFromAZeroOne) {
    const Track track{.title = "Song", .artist = "Band"};
    Track skipped = track;
    // A count of 0 is a known value, while the original has no count at all, so the two tracks
    // must differ.
    skipped.librarySkippedCount = 0;
    EXPECT_NE(track, skipped);
    EXPECT_EQ(track, (Track{.title = "Song", .artist = "Band"}));

    Track advertisement = track;
    advertisement.isAdvertisement = true;
    EXPECT_TRUE(track.isActionable());
    EXPECT_FALSE(advertisement.isActionable());
}

TEST(LyrewaveAction, HasACaseForExactlyTheTabledBytes) {
    // The numbers have gaps between their groups, so a simple range check would accept bytes such
    // as 3 or 13 that stand for no action.
    const std::set<int> tabled = {0, 1, 2, 10, 11, 12, 20, 21, 22, 23, 24, 30, 31, 40, 41};
    // Covers every byte and one value beyond each end. Cut down to a byte, 256 would turn into 0,
    // which is tabled, so a conversion that narrows too early is caught.
    for (int raw = -1; raw <= 256; ++raw) {
        const auto action = fromRawValue<LyrewaveAction>(raw);
        EXPECT_EQ(action.has_value(), tabled.contains(raw)) << raw;
        if (action)
            EXPECT_EQ(rawValue(*action), raw);
    }
    EXPECT_EQ(fromRawValue<LyrewaveAction>(41), LyrewaveAction::switchPlayer);
    // An action is coded as a bare number, without the quotes that a player has.
    EXPECT_EQ(XPCCodableHelpers::encode(LyrewaveAction::toggleLove), toBytes("20"));
}

} // namespace
} // namespace lyrewave::test
