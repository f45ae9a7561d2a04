/*
 * Pins how a player preference turns into JSON and back, and how it describes itself in text.
 * Tables pair JSON with expected values, so a new case needs a row in them. Decoding gives an
 * empty optional for input it can't accept, which lets bad rows stand beside good ones.
 */
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "LyrewaveKit/Player/MusicBridge/PlayerSelectorPreferenceMode.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Mode = PlayerSelectorPreferenceMode;

TEST(PlayerSelectorPreferenceMode, CodesItsCaseAsTheOnlyKey) {
    const std::pair<Mode, std::string_view> cases[] = {
        {Mode::automatic(), R"({"automatic":{}})"},
        {Mode::preferred(PlayerType::spotify), R"({"preferred":{"_0":"spotify"}})"},
        {Mode::preferred(PlayerType::appleMusic), R"({"preferred":{"_0":"appleMusic"}})"},
    };
    for (const auto& [mode, json] : cases) {
        EXPECT_EQ(XPCCodableHelpers::encode(mode), toBytes(json));
        EXPECT_EQ(XPCCodableHelpers::decode<Mode>(asBytes(json)), mode) << json;
    }
}

// A key that names no case is skipped, so "later" does no harm, but two known cases at once leave
// no single answer and fail. Letter case counts in a player's name: "spotify" decodes, "Spotify"
// doesn't.
TEST(PlayerSelectorPreferenceMode, ReadsExactlyOneKnownCase) {
    const std::pair<std::string_view, std::optional<Mode>> cases[] = {
        {R"({"automatic":{},"later":1})", Mode::automatic()},
        {R"({"automatic":{},"preferred":{"_0":"spotify"}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"preferred":{}})", std::nullopt},
        {R"({"preferred":{"_0":"Spotify"}})", std::nullopt},
        {R"("automatic")", std::nullopt},
    };
    for (const auto& [json, mode] : cases)
        EXPECT_EQ(XPCCodableHelpers::decode<Mode>(asBytes(json)), mode) << json;
}

TEST(PlayerSelectorPreferenceMode, DescribesItselfForTheLog) {
    EXPECT_EQ(Mode::automatic().description(), "automatic");
    EXPECT_EQ(Mode::preferred(PlayerType::spotify).description(), "preferred(spotify)");
    EXPECT_EQ(Mode::automatic().preferredPlayer(), std::nullopt);
    EXPECT_EQ(Mode::preferred(PlayerType::spotify).preferredPlayer(), PlayerType::spotify);
}

} // namespace
} // namespace lyrewave::test
