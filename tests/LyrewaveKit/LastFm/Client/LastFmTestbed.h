#pragma once

#include "LyrewaveKit/LastFm/Client/LastFmAPI.h"
#include "tests/support/LastFm/LastFmStandIn.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {

/// Last.fm's service and image host standing in on their own names, a host elsewhere, and a session that
/// trusts the test's authority and reaches them all.
class LastFmTestbed : public testing::Test {
protected:
    static constexpr std::string_view imageHost = "lastfm.freetls.fastly.net";

    [[nodiscard]] std::shared_ptr<LastFmAPI> makeAPI(Keychain& keychain) const {
        return LastFmAPI::make(std::string(LastFmStandIn::apiKey), std::string(LastFmStandIn::secret),
                               session, LastFmAPI::standardEndpoints(), keychain);
    }

    /// Starts and completes a sign-in as `user`.
    LastFmSession signIn(LastFmAPI& api, const std::string& user = "zoë") {
        (void)await(api.startAuthentication());
        lastFm.grant(lastFm.tokens().back(), user);
        return await(api.completeAuthentication());
    }

    TestAuthority authority;
    LastFmStandIn lastFm{authority};
    HttpsServer images{authority, {std::string(imageHost), "lastfm-img2.akamaized.net"}};
    HttpsServer elsewhere{authority, {"elsewhere.test"}};
    std::shared_ptr<const HttpSession> session = std::make_shared<const HttpSession>(HttpSession::Settings{
        .caFile = authority.certificateFile(),
        .connectTo = {lastFm.server.connectTo(LastFmStandIn::host), images.connectTo(imageHost),
                      images.connectTo("lastfm-img2.akamaized.net"), elsewhere.connectTo("elsewhere.test")}});
};

/// The error that the task ends with.
template <class Awaitable>
std::exception_ptr failureOf(Awaitable awaitable) {
    try {
        (void)await(std::move(awaitable));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace lyrewave::test
