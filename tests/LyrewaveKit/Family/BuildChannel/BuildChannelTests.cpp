/*
 * Checks how the build channel follows from the signature and a stored override, first as a pure
 * function and then through the value kept for the process.
 */
#include "LyrewaveKit/Family/BuildChannel/BuildChannel.h"
#include "LyrewaveKit/Family/BuildChannel/ProgramDefaults.h"
#include "Platform/Dependencies/Dependencies.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

// An exact "beta" or "release" wins over the signature in both directions. Other case or a stray
// space leaves the decision to the signature.
TEST(BuildChannel, LetsOnlyAnExactOverrideReplaceTheSignature) {
    const std::tuple<bool, std::string_view, BuildChannel> cases[] = {
        {false, "", BuildChannel::release},       {true, "", BuildChannel::beta},
        {true, "release", BuildChannel::release}, {false, "beta", BuildChannel::beta},
        {false, "Beta", BuildChannel::release},   {false, " beta", BuildChannel::release},
        {true, "RELEASE", BuildChannel::beta},    {true, "release ", BuildChannel::beta},
    };
    for (const auto& [signed_, text, channel] : cases)
        EXPECT_EQ(resolveBuildChannel(signed_, text), channel) << signed_ << " '" << text << "'";
    EXPECT_EQ(fromRawValue<BuildChannel>("beta"), BuildChannel::beta);
    EXPECT_EQ(fromRawValue<BuildChannel>("Release"), std::nullopt);
}

// Needs the first call of currentBuildChannel in this process to be its own, as later calls return
// the same answer.
TEST(BuildChannel, KeepsTheChannelOfTheFirstCallForTheWholeProcess) {
    auto defaults = programDefaults();
    ASSERT_TRUE(defaults);
    defaults->set(buildChannelOverrideDefaultsKey, "beta");
    // Unsigned alone would mean release, so beta below proves that the override was read.
    const DependencyOverride<BuildSignatureClientKey> unsigned_(
        {.isBetaSigned = [](const Path&) { return false; }});
    EXPECT_EQ(currentBuildChannel(), BuildChannel::beta);
    defaults->set(buildChannelOverrideDefaultsKey, "release");
    EXPECT_EQ(currentBuildChannel(), BuildChannel::beta);
}

} // namespace
} // namespace lyrewave::test
