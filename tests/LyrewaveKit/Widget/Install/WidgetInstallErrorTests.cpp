#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Kind = WidgetInstallError::Kind;

TEST(WidgetInstallErrorTest, EachCaseHasItsKeyAndRetryFlag) {
    const std::vector<std::tuple<Kind, std::string, bool>> cases = {
        {Kind::unsupportedVersion, "unsupportedVersion", false},
        {Kind::invalidLink, "invalidLink", false},
        {Kind::network, "network", true},
        {Kind::notFound, "notFound", true},
        {Kind::tooLarge, "tooLarge", false},
        {Kind::corruptArchive, "corruptArchive", false},
        {Kind::unsafeArchive, "unsafeArchive", false},
        {Kind::unexpectedLayout, "unexpectedLayout", false},
        {Kind::invalidManifest, "invalidManifest", false},
        {Kind::installFailed, "installFailed", true},
        {Kind::untrustedPackage, "untrustedPackage", false},
    };
    for (const auto& [kind, name, isRetryable] : cases) {
        const WidgetInstallError error(kind);
        EXPECT_EQ(error.localizationKey(), "widget.install.error." + name);
        EXPECT_EQ(error.isRetryable(), isRetryable) << name;
        EXPECT_EQ(std::string(error.what()), name);
    }
}

TEST(WidgetInstallErrorTest, AnUnsupportedVersionIsEqualOnlyWithTheSameMinimum) {
    const auto needing = WidgetInstallError::unsupportedVersion("2.0.0");
    EXPECT_EQ(needing, WidgetInstallError::unsupportedVersion("2.0.0"));
    EXPECT_NE(needing, WidgetInstallError::unsupportedVersion(std::nullopt));
    EXPECT_NE(needing, WidgetInstallError::unsupportedVersion("2.0.1"));
    EXPECT_EQ(WidgetInstallError::unsupportedVersion(std::nullopt),
              WidgetInstallError(Kind::unsupportedVersion));
    EXPECT_FALSE(needing.isRetryable());
    EXPECT_EQ(needing.localizationKey(), "widget.install.error.unsupportedVersion");
    EXPECT_EQ(std::string(needing.what()), "unsupportedVersion(2.0.0)");
    // Other cases carry no minimum, whatever they were given.
    EXPECT_EQ(WidgetInstallError(Kind::network, "2.0.0"), WidgetInstallError(Kind::network));
}

} // namespace
} // namespace lyrewave::test
