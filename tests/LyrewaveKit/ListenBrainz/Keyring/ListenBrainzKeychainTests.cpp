/*
 * Checks how ListenBrainz credentials live in the desktop keyring, with a real gnome-keyring on a
 * private bus. The client writes through the live keychain, and the result is read back from
 * outside by `secret-tool` and by a probe program that loads the account in a process of its own.
 * The tests follow one item from sign-in through loss of the token, and from stored OAuth tokens
 * to sign-out. `start` must come before the first use of the keychain, which finds the keyring by
 * the bus address set there.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzClient.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Async/Spawn.h"
#include "tests/support/Keyring/GnomeKeyring.h"
#include "tests/support/ListenBrainz/ListenBrainzStandIn.h"
#include "tests/support/OwnNetwork.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view service = "pl.brindlemoss.Lyrewave.listenbrainz";

/// A session with gnome-keyring on a bus of its own, and the three services as stand-ins. The keychain
/// keeps one connection for the process, so each test runs in a process of its own, as ctest gives it.
class ListenBrainzKeychain : public testing::Test {
protected:
    // The keyring needs the bus to be up, and the address must be in the environment before the
    // keychain opens the one connection it will keep.
    void start() {
        bus.emplace();
        keyring.emplace(*bus);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        standIn.emplace(authority);
        session = std::make_shared<const HttpSession>(
            HttpSession::Settings{.caFile = authority.certificateFile(), .connectTo = standIn->connectTo()});
    }

    // Only the service addresses that these tests call are set. The web sign-in is a placeholder,
    // since no browser is opened here.
    ListenBrainzClient makeClient() {
        ListenBrainzConfiguration configuration;
        configuration.apiBase = "https://api.listenbrainz.test/";
        configuration.tokenFunctionURL = "https://maker.test/api/listenbrainz/token";
        configuration.revokeFunctionURL = "https://maker.test/api/listenbrainz/revoke";
        return ListenBrainzClient::live(std::make_shared<ListenBrainzAccount>(
            configuration, ListenBrainzCredentialStore::keychain(GenericPasswordKeychain::live()),
            ListenBrainzTransport::session(session), WebAuthenticationClient::placeholder(),
            [] { return Date::now(); }, SystemRandom::bytes, center));
    }

    // Gives the stored text as it is, without our own decoding, so a change of the saved format
    // shows up. A lookup that finds no item throws.
    [[nodiscard]] std::string item() const {
        return keyring->run(
            {"secret-tool", "lookup", "service", std::string(service), "account", "credentials"});
    }

    // The child is handed the private bus address, so it sees the same keyring but shares no
    // memory with the client. What it prints can only come from the stored item.
    [[nodiscard]] std::string probe() const {
        ChildProcess program({built("bin/listenbrainz-probe")},
                             {{"DBUS_SESSION_BUS_ADDRESS", bus->address()}});
        EXPECT_EQ(program.wait(), 0) << program.errors();
        return program.output();
    }

    const TestAuthority authority;
    std::optional<PrivateBus> bus;
    // Declared after `bus` and so destroyed before it; the daemon is gone by the time its bus
    // closes.
    std::optional<GnomeKeyring> keyring;
    std::optional<ListenBrainzStandIn> standIn;
    std::shared_ptr<const HttpSession> session;
    NotificationCenter center{mainExecutor()};
};

TEST_F(ListenBrainzKeychain, ATokenSignInIsOneItemThatAnotherProcessReadsAndA401MarksItLost) {
    if (!inOwnNetwork())
        return;
    start();
    standIn->addUserToken("tok-123", "rosa");
    const ListenBrainzClient client = makeClient();
    EXPECT_EQ(probe(), "signedOut");

    // Blanks around a pasted token are cut off; the stored text below holds the bare `tok-123`.
    EXPECT_EQ(await(client.signInWithUserToken("\t tok-123 \n")), ListenBrainzConnection::connected("rosa"));
    const std::string stored = item();
    EXPECT_THAT(stored, HasSubstr(R"("userToken":{"_0":"tok-123"})"));
    EXPECT_THAT(stored, HasSubstr(R"("username":"rosa")"));
    EXPECT_THAT(keyring->run({"secret-tool", "search", "--all", "service", std::string(service)}),
                HasSubstr("label = pl.brindlemoss.Lyrewave.listenbrainz (credentials)"));
    EXPECT_EQ(probe(), "connected rosa");

    // A second sign-in updates the item in place.
    EXPECT_EQ(await(client.signInWithUserToken("tok-123")), ListenBrainzConnection::connected("rosa"));
    const std::string listing =
        keyring->run({"secret-tool", "search", "--all", "service", std::string(service)});
    // `secret-tool` heads each item it lists with a path in square brackets, so one bracket means
    // one item. A second item would leave it open which one a lookup returns.
    EXPECT_EQ(std::ranges::count(listing, '['), 1) << listing;

    standIn->forgetToken("tok-123");
    EXPECT_THROW(await(client.submitListens(ListenBrainzSubmissionType::single,
                                            {{.track = {.title = "One", .artist = "A"},
                                              .listenedAt = Date::since1970(std::time(nullptr) - 60)}})),
                 ListenBrainzAuthError);
    // The item is marked and not deleted. The username stays in it, so another process can still
    // say who has to sign in again.
    EXPECT_THAT(item(), HasSubstr(R"("needsSignIn":true)"));
    EXPECT_EQ(probe(), "needsSignIn rosa");
}

TEST_F(ListenBrainzKeychain, SigningOutOfOAuthRevokesOnceAndRemovesTheItem) {
    if (!inOwnNetwork())
        return;
    start();
    standIn->issueTokens("rosa", "access-x", "refresh-x");
    // The access token is good for another hour, so signing out needs no refresh, which could
    // replace `refresh-x` before it is revoked.
    const ListenBrainzCredentials seeded{
        ListenBrainzOAuthTokens{"access-x", "refresh-x", Date::since1970(std::time(nullptr) + 3600)}, "rosa",
        false};
    // Written straight to the keychain under the service and account that the client reads, which
    // spares the test a whole OAuth sign-in.
    GenericPasswordKeychain::live().write(ListenBrainzCredentialsCoding::encode(seeded), std::string(service),
                                          "credentials");
    EXPECT_EQ(probe(), "connected rosa");
    const ListenBrainzClient client = makeClient();
    await(client.signOut());
    // The second sign-out finds no credentials and must neither fail nor revoke again, so the list
    // below holds a single token.
    await(client.signOut());
    EXPECT_EQ(standIn->revokedTokens(), std::vector<std::string>{"refresh-x"});
    EXPECT_THROW((void)item(), std::runtime_error) << "secret-tool finds nothing";
    EXPECT_EQ(probe(), "signedOut");
    // The access token must not reach the log on any path taken above.
    for (const std::string& line : logLines())
        EXPECT_THAT(line, Not(HasSubstr("access-x")));
}

} // namespace
} // namespace lyrewave::test
