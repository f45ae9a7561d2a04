/*
 * Checks how the service addresses are built from two settings domains, the program's own and a
 * shared one, and how paths are joined to them. A value that is missing or not https leaves the
 * default in place.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzConfiguration.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(ListenBrainzConfiguration, TakesHttpsHostsFromTheSettingsAndKeepsTheMakersOffTheNetworkUntilSet) {
    const ListenBrainzConfiguration standard =
        ListenBrainzConfiguration::fromSettings(std::nullopt, std::nullopt);
    // The `.invalid` top-level domain is reserved and never resolves, so no token request can
    // reach a host until a maker site is set.
    EXPECT_EQ(standard.tokenFunctionURL, "https://lyrewave.invalid/api/listenbrainz/token");
    EXPECT_EQ(standard.apiBase, "https://api.listenbrainz.org/");
    EXPECT_FALSE(standard.isOAuthAvailable());

    auto program = Defaults::domain("pl.brindlemoss.Lyrewave.test");
    auto shared = Defaults::domain("group.pl.brindlemoss.Lyrewave");
    ASSERT_TRUE(program && shared);
    program->set("ListenBrainzConfiguration.apiBase", std::string("https://api.example.test/"));
    program->set("ListenBrainzConfiguration.metaBrainzRoot", std::string("http://metabrainz.example.test"));
    program->set("ListenBrainzConfiguration.isOAuthEnabled", true);
    shared->set("makerSiteURL", std::string("https://maker.example.test"));
    const ListenBrainzConfiguration configured = ListenBrainzConfiguration::fromSettings(program, shared);
    EXPECT_EQ(configured.apiBase, "https://api.example.test/");
    EXPECT_EQ(configured.authorizeURL, standard.authorizeURL) << "not https";
    EXPECT_TRUE(logged("ListenBrainzConfiguration.metaBrainzRoot is not an https address"));
    // The revoke and redirect addresses both derive from the single `makerSiteURL` in the shared
    // domain.
    EXPECT_EQ(configured.revokeFunctionURL, "https://maker.example.test/api/listenbrainz/revoke");
    EXPECT_EQ(configured.redirectURI, "https://maker.example.test/listenbrainz/callback");
    EXPECT_TRUE(configured.isOAuthAvailable());
    // The enabling flag alone is not enough: without a client ID, OAuth stays unavailable.
    auto noClient = configured;
    noClient.clientID.clear();
    EXPECT_FALSE(noClient.isOAuthAvailable());
}

TEST(ListenBrainzURL, AppendsPathsAndSegments) {
    EXPECT_EQ(ListenBrainzURL::appending("https://a.test", "1/x"), "https://a.test/1/x");
    // Exactly one slash joins the two parts, whether both, one or neither brings its own.
    EXPECT_EQ(ListenBrainzURL::appending("https://a.test/", "/1/x"), "https://a.test/1/x");
    EXPECT_EQ(ListenBrainzURL::segment("a/b c?.."), "a%2Fb%20c%3F..");
    // Dots stay as they are inside a longer segment, as above, but a segment that is only ".." is
    // escaped.
    EXPECT_EQ(ListenBrainzURL::segment(".."), "%2E%2E");
}

} // namespace
} // namespace lyrewave::test
