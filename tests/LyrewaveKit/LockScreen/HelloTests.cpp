/*
 * Pins down the JSON that the app and its lock-screen add-on exchange: the add-on's hello and the
 * configuration. Each type is decoded from literal text, with an empty optional standing for a
 * refused message, and encoded back to exact bytes. Optional keys may be missing or null and then
 * take defaults, but a value of the wrong type refuses the message.
 */
#include "LyrewaveKit/LockScreen/LockScreenAddOnConfiguration.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnHello.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

std::optional<LockScreenAddOnHello> hello(std::string_view json) {
    return XPCCodableHelpers::decode<LockScreenAddOnHello>(asBytes(json));
}

std::optional<LockScreenAddOnConfiguration> configuration(std::string_view json) {
    return XPCCodableHelpers::decode<LockScreenAddOnConfiguration>(asBytes(json));
}

TEST(LockScreenAddOnHello, FillsInWhatAnOlderAddOnLeavesOut) {
    // Names only the two required fields; the others keep their defaults, which the encoding test
    // below shows as protocol version 1, a supported system and no superseding.
    const LockScreenAddOnHello fallback{.addOnVersion = "1.2", .macOSVersion = "26.0.0"};
    // Null equals absence for the optional keys, yet a null macOSVersion is refused because that
    // key is required. Unknown keys such as "extra" are ignored. Types are not converted: "1" is
    // no number, 1 is no boolean and 1.2 is no string.
    const std::pair<std::string_view, std::optional<LockScreenAddOnHello>> cases[] = {
        {R"({"addOnVersion":"1.2","macOSVersion":"26.0.0"})", fallback},
        {R"({"addOnVersion":"1.2","macOSVersion":"26.0.0","protocolVersion":null,"supportsThisMacOS":null,)"
         R"("supersedesRemoval":null,"installID":null,"extra":[1]})",
         fallback},
        {R"({"addOnVersion":"1.2","macOSVersion":"26.0.0","protocolVersion":2,"supportsThisMacOS":false,)"
         R"("supersedesRemoval":true,"installID":"A-B"})",
         LockScreenAddOnHello{2, "1.2", "26.0.0", false, "A-B", true}},
        {R"({"addOnVersion":"1.2"})", std::nullopt},
        {R"({"addOnVersion":"1.2","macOSVersion":null})", std::nullopt},
        {R"({"addOnVersion":"1.2","macOSVersion":"26.0.0","protocolVersion":"1"})", std::nullopt},
        {R"({"addOnVersion":"1.2","macOSVersion":"26.0.0","supportsThisMacOS":1})", std::nullopt},
        {R"({"addOnVersion":1.2,"macOSVersion":"26.0.0"})", std::nullopt},
        {R"(["addOnVersion"])", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(hello(json), expected) << json;
}

TEST(LockScreenAddOnHello, WritesEveryKeyButAnAbsentInstallIdentifier) {
    const LockScreenAddOnHello anonymous{.addOnVersion = "1.0", .macOSVersion = "26.0.0"};
    // The comparison is byte for byte, so the alphabetical key order and the lack of spaces matter
    // too. Defaults are written out, and only installID is omitted.
    EXPECT_EQ(XPCCodableHelpers::encode(anonymous),
              toBytes(R"({"addOnVersion":"1.0","macOSVersion":"26.0.0","protocolVersion":1,)"
                      R"("supersedesRemoval":false,"supportsThisMacOS":true})"));
    for (auto sent : {anonymous, LockScreenAddOnHello{1, "1.0", "26.1.2", false, "ID", true}})
        EXPECT_EQ(hello(asText(*XPCCodableHelpers::encode(sent))), sent);
}

TEST(LockScreenAddOnConfiguration, ReadsMissingKeysAsLocked) {
    // The locked value is disabled, with no removal requested and minimum version "0", so an empty
    // object decodes to the most restrictive state. A bare null is not an object and is refused.
    const std::pair<std::string_view, std::optional<LockScreenAddOnConfiguration>> cases[] = {
        {"{}", LockScreenAddOnConfiguration::locked},
        {R"({"isEnabled":null,"minimumAddOnVersion":null})", LockScreenAddOnConfiguration::locked},
        {R"({"isEnabled":false,"removalRequested":false,"minimumAddOnVersion":"0"})",
         LockScreenAddOnConfiguration::locked},
        {R"({"isEnabled":true,"minimumAddOnVersion":"2.1"})",
         LockScreenAddOnConfiguration{true, false, "2.1"}},
        {R"({"isEnabled":"true"})", std::nullopt},
        {R"({"minimumAddOnVersion":2})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(configuration(json), expected) << json;
    EXPECT_EQ(XPCCodableHelpers::encode(LockScreenAddOnConfiguration::locked),
              toBytes(R"({"isEnabled":false,"minimumAddOnVersion":"0","removalRequested":false})"));
}

TEST(LockScreenAddOnConfiguration, ShowsThePlayerOnlyWhenEnabledAndNotBeingRemoved) {
    EXPECT_FALSE(LockScreenAddOnConfiguration::locked.showsPlayer());
    // The only combination tested that shows the player. With a removal requested, the enabled
    // flag no longer helps.
    EXPECT_TRUE((LockScreenAddOnConfiguration{true, false, "0"}.showsPlayer()));
    EXPECT_FALSE((LockScreenAddOnConfiguration{true, true, "0"}.showsPlayer()));
    EXPECT_FALSE((LockScreenAddOnConfiguration{false, true, "0"}.showsPlayer()));
}

} // namespace
} // namespace lyrewave::test
