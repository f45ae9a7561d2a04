/*
 * Checks the pure steps of the OAuth sign-in: making the PKCE pair and the state, building the
 * address to open, and reading the code from the callback. The random source is passed in, so a
 * fixed one makes the verifier predictable and records how much was asked of it. The callback
 * table pairs each address with either a code or the error that `ListenBrainzOAuth::code` must
 * throw.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzOAuth.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

using Kind = ListenBrainzAuthError::Kind;

TEST(ListenBrainzOAuth, MakesVerifierChallengeAndStateFrom32RandomBytes) {
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(PKCEPair::challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    std::vector<std::size_t> asked;
    const RandomBytes source = [&](std::size_t count) {
        asked.push_back(count);
        // Three bytes of 0xFB become "-_v7" in URL-safe base64. Of the 32 bytes, 30 give ten such
        // groups and the last two give "-_s", 43 characters without padding.
        return Bytes(count, 0xFB);
    };
    const PKCEPair pair = PKCEPair::make(source);
    EXPECT_EQ(pair.verifier, "-_v7-_v7-_v7-_v7-_v7-_v7-_v7-_v7-_v7-_v7-_s");
    EXPECT_EQ(pair.challenge, PKCEPair::challengeFor(pair.verifier));
    EXPECT_EQ(ListenBrainzOAuth::makeState(source).size(), 43u);
    // One draw of 32 bytes for the verifier and one for the state; computing a challenge draws
    // nothing.
    EXPECT_EQ(asked, (std::vector<std::size_t>{32, 32}));
    EXPECT_NE(ListenBrainzOAuth::makeState(SystemRandom::bytes),
              ListenBrainzOAuth::makeState(SystemRandom::bytes));
}

TEST(ListenBrainzOAuth, BuildsTheAuthorisationURLWithEveryValueEncoded) {
    ListenBrainzConfiguration configuration;
    // The query already in the configured address must be replaced: `old=1` is gone from the
    // result.
    configuration.authorizeURL = "https://metabrainz.test/oauth2/authorize?old=1";
    // A space becomes %20 rather than a plus sign, and `:` and `/` inside values are escaped,
    // while `~`, `.`, `_` and `-` stay as they are.
    EXPECT_EQ(ListenBrainzOAuth::authorizationURL(configuration, "st~a.te", "ch_al-l"),
              "https://metabrainz.test/oauth2/authorize?response_type=code&client_id=Qm7TrwPa2VnYe4HbXc9LsKfJ"
              "&redirect_uri=https%3A%2F%2Flyrewave.invalid%2Flistenbrainz%2Fcallback"
              "&scope=profile%20listenbrainz%3Asubmit-listens&state=st~a.te&code_challenge=ch_al-l"
              "&code_challenge_method=S256");
}

TEST(ListenBrainzOAuth, ReadsTheCodeOnlyFromTheExpectedCallback) {
    const ListenBrainzConfiguration configuration;
    // Without an `error`, `result` is the code expected; with `authorizationError` it is the
    // error's text.
    struct Case {
        std::string_view callback;
        std::optional<Kind> error;
        std::string_view result;
    };
    // The state is checked before the error, and the error before the code, so a wrong state hides
    // `access_denied`. An `error` without a value is ignored, but `error=` counts as one. A plus
    // sign in the code stays a plus, and %2D in the host is not taken for a hyphen.
    const Case cases[] = {
        {"lyrewave://listenbrainz-auth?code=c%2B1&state=S", std::nullopt, "c+1"},
        {"LyreWave://ListenBrainz-Auth?state=S&code=c+2&error", std::nullopt, "c+2"},
        {"lyrewave://listenbrainz-auth?state=S&code=c&error=", Kind::authorizationError, ""},
        {"lyrewave://listenbrainz-auth?state=S&error=access_denied&code=c", Kind::denied, ""},
        {"lyrewave://listenbrainz-auth?state=S&error=server_error&code=c", Kind::authorizationError,
         "server_error"},
        {"lyrewave://listenbrainz-auth?state=T&error=access_denied", Kind::stateMismatch, ""},
        {"lyrewave://listenbrainz-auth?code=c", Kind::stateMismatch, ""},
        {"lyrewave://listenbrainz-auth?state=%FF&code=c", Kind::stateMismatch, ""},
        {"lyrewave://listenbrainz-auth?state=S&code=", Kind::missingCode, ""},
        {"lyrewave://listenbrainz-auth?state=S", Kind::missingCode, ""},
        {"lyrewave://elsewhere?state=S&code=c", Kind::authorizationError, "unexpected-callback"},
        {"lyrewave://listenbrainz%2Dauth?state=S&code=c", Kind::authorizationError, "unexpected-callback"},
        {"lyrewave:listenbrainz-auth?state=S&code=c", Kind::authorizationError, "unexpected-callback"},
        {"https://listenbrainz-auth?state=S&code=c", Kind::authorizationError, "unexpected-callback"},
        {"no scheme", Kind::authorizationError, "unexpected-callback"},
    };
    for (const auto& [callback, error, result] : cases) {
        try {
            EXPECT_EQ(ListenBrainzOAuth::code(callback, "S", configuration), result) << callback;
            // Reached when `code` returned normally, so this fails a case that expected an error.
            EXPECT_FALSE(error) << callback;
        } catch (const ListenBrainzAuthError& thrown) {
            // For a case that expects a code, `error` is empty and matches no kind, so an
            // unexpected error fails here.
            EXPECT_EQ(thrown.kind(), error) << callback;
            EXPECT_EQ(thrown.text(), error == Kind::authorizationError ? result : "") << callback;
        }
    }
}

} // namespace
} // namespace lyrewave::test
