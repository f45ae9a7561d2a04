/*
 * Prints a configuration and a session the way GoogleTest does for a failed expectation, and
 * checks that the API key, shared secret and session key are masked while the user name stays
 * readable.
 */
#include "LyrewaveKit/LastFm/Client/LastFmConfiguration.h"
#include "LyrewaveKit/LastFm/LastFmSession.h"

#include <gmock/gmock.h>

namespace lyrewave {
namespace {

using testing::HasSubstr;
using testing::Not;

// A failing expectation prints its values into the test log, which CI keeps.
TEST(LastFmCredentialPrinters, ShowTheKeyAndSecretAsRedacted) {
    const std::string configuration = testing::PrintToString(
        LastFmConfiguration{.apiKey = "0123456789abcdef-key", .apiSecret = "fedcba9876543210-secret"});
    EXPECT_EQ(configuration, "LastFmConfiguration{apiKey: <redacted>, apiSecret: <redacted>}");

    const std::string session =
        testing::PrintToString(LastFmSession{.name = "zoë", .key = "session-key-1", .subscriber = true});
    EXPECT_THAT(session, HasSubstr("zoë"));
    EXPECT_THAT(session, HasSubstr("key: <redacted>"));
    // The mask could stand beside the real key, so its absence is checked separately.
    EXPECT_THAT(session, Not(HasSubstr("session-key-1")));
}

} // namespace
} // namespace lyrewave
