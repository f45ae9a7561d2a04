/*
 * Checks how a sign-in is kept: its JSON form, its description for logs, its place in the keychain
 * and the connection state derived from it. Credentials hold one of two kinds of authorization,
 * OAuth tokens or a user token, plus a user name and a mark for a lost sign-in. The store encodes
 * them into a keychain item and decodes them on loading, and the connection is then worked out
 * from the user name and the mark alone.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzConnection.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzCredentialStore.h"
#include "Platform/Keychain/KeychainStatus.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The half second makes the round trips below prove that fractions survive storage. Both tokens
// contain "secret", which the description test searches for.
const ListenBrainzOAuthTokens tokens{"access-secret", "refresh-secret", Date::since1970(1'700'000'000.5)};

TEST(ListenBrainzCredentials, ReadTheStoredFormAndWriteItBackWithEveryKey) {
    const std::string oauth =
        R"({"authorization":{"oauth":{"_0":{"accessToken":"a","refreshToken":"r","expiresAt":10.25},"x":1}},
            "username":"rosa","needsSignIn":true,"other":3})";
    const auto read = ListenBrainzCredentialsCoding::decode(asBytes(oauth));
    // The stored number counts seconds from 2001, not 1970, so 10.25 is ten and a quarter seconds
    // into 2001. The unknown keys "x" and "other" are ignored.
    EXPECT_EQ(read.authorization,
              ListenBrainzAuthorization(ListenBrainzOAuthTokens{"a", "r", Date::since2001(10.25)}));
    EXPECT_TRUE(read.needsSignIn);

    // A missing and a null `needsSignIn` both read as false, and writing the credentials back
    // always spells the key out.
    for (const std::string_view absent :
         {R"({"authorization":{"userToken":{"_0":"t"},"junk":0},"username":"u"})",
          R"({"authorization":{"userToken":{"_0":"t"}},"username":"u","needsSignIn":null})"}) {
        const auto user = ListenBrainzCredentialsCoding::decode(asBytes(absent));
        EXPECT_EQ(user, (ListenBrainzCredentials{ListenBrainzAuthorization::userToken("t"), "u", false}))
            << absent;
        EXPECT_THAT(std::string(asText(ListenBrainzCredentialsCoding::encode(user))),
                    HasSubstr(R"("needsSignIn":false)"));
    }

    const ListenBrainzCredentials credentials{tokens, "rosa", false};
    EXPECT_EQ(ListenBrainzCredentialsCoding::decode(ListenBrainzCredentialsCoding::encode(credentials)),
              credentials);
}

TEST(ListenBrainzCredentials, RefuseAnAuthorizationWithoutExactlyOneCaseOrWithoutItsPayload) {
    // Only the two known case names are counted. The first entry has both, and `{}` and "other"
    // have none, so all three give the same message; an unknown key beside a known one is
    // accepted, as "junk" is in the test above. The last three have a valid case but a missing or
    // mistyped payload, and the message has to name what was expected.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"oauth":{"_0":{"accessToken":"a","refreshToken":"r","expiresAt":1}},"userToken":{"_0":"t"}})",
         "Invalid number of keys found, expected one."},
        {R"({})", "Invalid number of keys found, expected one."},
        {R"({"other":{"_0":"t"}})", "Invalid number of keys found, expected one."},
        {R"({"oauth":{}})", "_0"},
        {R"({"oauth":{"_0":{"accessToken":"a","refreshToken":"r"}}})", "expiresAt"},
        {R"({"userToken":{"_0":5}})", "string"},
    };
    for (const auto& [json, reason] : cases) {
        try {
            (void)ListenBrainzCredentialsCoding::authorizationFromJson(Json::parse(asBytes(json)));
            ADD_FAILURE() << json;
        } catch (const JsonError& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason)) << json;
        }
    }
}

TEST(ListenBrainzCredentials, DescribeThemselvesWithoutAnyToken) {
    const ListenBrainzCredentials user{ListenBrainzAuthorization::userToken("user-secret"), "rosa", false};
    EXPECT_EQ(
        user.description(),
        "ListenBrainzCredentials(username: rosa, authorization: userToken(<redacted>), needsSignIn: false)");
    const ListenBrainzCredentials oauth{tokens, "rosa", true};
    // The description drops the half second: 1,700,000,000 seconds after 1970 is 22:13:20 UTC on
    // 14 November 2023.
    EXPECT_EQ(oauth.description(), "ListenBrainzCredentials(username: rosa, authorization: oauth(expiresAt: "
                                   "2023-11-14 22:13:20 +0000), needsSignIn: true)");
    EXPECT_EQ(tokens.description(),
              "ListenBrainzOAuthTokens(accessToken: <redacted>, refreshToken: <redacted>, "
              "expiresAt: 2023-11-14 22:13:20 +0000)");
    for (const std::string& text : {user.description(), oauth.description(), tokens.description()})
        EXPECT_THAT(text, Not(HasSubstr("secret")));

    // The header value is where the real token does appear, so unlike `description()` it must not
    // be logged.
    EXPECT_EQ(user.authorization.headerValue(), "Token user-secret");
    EXPECT_EQ(ListenBrainzAuthorization(tokens).headerValue(), "Bearer access-secret");
    // The kind is part of equality: the same text as a user token is a different authorization.
    EXPECT_NE(ListenBrainzAuthorization(tokens), ListenBrainzAuthorization::userToken("access-secret"));
}

TEST(ListenBrainzCredentialStore, KeepsTheItemAsJsonAndReadsUndecodableOnesAsNone) {
    GenericPasswordKeychain keychain = GenericPasswordKeychain::inMemory();
    const ListenBrainzCredentialStore store = ListenBrainzCredentialStore::keychain(keychain);
    EXPECT_FALSE(store.load());
    store.save({tokens, "rosa", false});
    EXPECT_EQ(store.load(), (ListenBrainzCredentials{tokens, "rosa", false}));
    // Overwrites the stored item behind the store's back; the store sees it because both work on
    // the same keychain items.
    keychain.write(toBytes("{not json"), "pl.brindlemoss.Lyrewave.listenbrainz", "credentials");
    EXPECT_FALSE(store.load());
    // An item that cannot be decoded reads as no sign-in but is left where it is, not deleted or
    // replaced.
    EXPECT_EQ(keychain.read("pl.brindlemoss.Lyrewave.listenbrainz", "credentials"), toBytes("{not json"));
    store.delete_();
    // Deleting an item that is already gone must not fail.
    store.delete_();
    EXPECT_FALSE(keychain.read("pl.brindlemoss.Lyrewave.listenbrainz", "credentials"));

    // Service and account are separate parts of the key: "a" with "bc" and "ab" with "c" would
    // collide if they were simply joined.
    keychain.write(toBytes("one"), "a", "bc");
    EXPECT_FALSE(keychain.read("ab", "c"));
    EXPECT_FALSE(GenericPasswordKeychain::inMemory().read("a", "bc"));
}

TEST(ListenBrainzCredentialStore, PassesOnARefusedWriteButKeepsASignInForTheRunWithoutAKeychain) {
    for (const std::int32_t status : {KeychainStatus::interactionNotAllowed, KeychainStatus::notAvailable}) {
        GenericPasswordKeychain keychain = GenericPasswordKeychain::inMemory();
        // The failing write is put in place before the store is built from this keychain.
        keychain.write = [status](const Bytes&, const std::string&, const std::string&) {
            throw GenericPasswordKeychain::WriteError(status);
        };
        const ListenBrainzCredentialStore store = ListenBrainzCredentialStore::keychain(keychain);
        const auto save = [&] { store.save({tokens, "rosa", false}); };
        // Without any keychain the store swallows the error, so the sign-in can go on for this
        // run. Another refusal is passed on, so the caller learns that nothing was saved.
        if (status == KeychainStatus::notAvailable)
            EXPECT_NO_THROW(save());
        else
            EXPECT_THROW(save(), GenericPasswordKeychain::WriteError);
    }
}

TEST(ListenBrainzConnection, FollowsTheLostMarkWhateverTheKindOfAuthorization) {
    for (const ListenBrainzAuthorization& authorization :
         {ListenBrainzAuthorization(tokens), ListenBrainzAuthorization::userToken("t")}) {
        EXPECT_EQ(ListenBrainzConnection::of(ListenBrainzCredentials{authorization, "rosa", false}),
                  ListenBrainzConnection::connected("rosa"));
        EXPECT_EQ(ListenBrainzConnection::of(ListenBrainzCredentials{authorization, "rosa", true}),
                  ListenBrainzConnection::needsSignIn("rosa"));
    }
    EXPECT_EQ(ListenBrainzConnection::of(std::nullopt), ListenBrainzConnection::signedOut());
    EXPECT_NE(ListenBrainzConnection::connected("rosa"), ListenBrainzConnection::needsSignIn("rosa"));
    // A lost sign-in still counts as connected, because the user is known. Code that needs a
    // working token must look at the kind and not at `isConnected()` alone.
    EXPECT_TRUE(ListenBrainzConnection::needsSignIn("rosa").isConnected());
    EXPECT_FALSE(ListenBrainzConnection::signedOut().username());
}

} // namespace
} // namespace lyrewave::test
