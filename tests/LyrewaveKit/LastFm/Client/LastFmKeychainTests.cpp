#include "LastFmTestbed.h"
#include "tests/support/Keyring/GnomeKeyring.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>

namespace lyrewave::test {
namespace {

constexpr std::string_view current = LastFmAPI::keychainService;
constexpr std::string_view legacy = LastFmAPI::legacyKeychainService;

/// Each test has its own private bus with gnome-keyring; the keychain library keeps one connection to the
/// session bus per process, which ctest's one process per test gives.
class LastFmKeychainTest : public LastFmTestbed {
protected:
    // Members are built before this body runs, so the bus already has its address. The variable
    // must be set before the first keychain call, because the connection made then stays for the
    // whole process.
    LastFmKeychainTest() { ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1); }

    /// As another program of the user stores them, by the kit's attributes.
    void store(std::string_view service, std::string_view account, std::string_view value) {
        ASSERT_EQ(keychain.addBlocking(service, account, asBytes(value)), KeychainStatus::success);
    }
    /// What `secret-tool` finds, or nothing.
    std::string lookup(std::string_view service, std::string_view account) {
        // A failed run of the tool becomes an empty string, so the tests can write "no such item"
        // as a comparison with "".
        try {
            return keyring.run(
                {"secret-tool", "lookup", "service", std::string(service), "account", std::string(account)});
        } catch (const std::runtime_error&) {
            return "";
        }
    }

    // The keyring is built on the bus, so the bus must be declared first. It is then also
    // destroyed last.
    PrivateBus bus;
    GnomeKeyring keyring{bus};
    Keychain keychain;
};

TEST_F(LastFmKeychainTest, KeepsTheSessionForTheNextActorAndForgetsItOnSignOut) {
    // This leftover gives the sign-out below something to remove under the legacy service too.
    store(legacy, "sessionKey", "old key");
    const auto api = makeAPI(keychain);
    (void)signIn(*api);
    EXPECT_EQ(lookup(current, "sessionKey"), LastFmStandIn::sessionKey);
    EXPECT_EQ(lookup(current, "username"), "zoë");

    const auto next = makeAPI(keychain);
    EXPECT_EQ(await(next->username()), "zoë");
    // Counted after the session is restored, so the one further call is that of `userInfo` itself.
    const std::size_t calls = lastFm.calls().size();
    await(next->userInfo()).name == "zoë" ? void() : ADD_FAILURE();
    EXPECT_EQ(lastFm.calls().size(), calls + 1) << "restored without asking Last.fm";

    await(next->signOut());
    for (const auto service : {current, legacy})
        for (const std::string_view account : {"sessionKey", "username"})
            EXPECT_EQ(lookup(service, account), "") << service << " " << account;
    EXPECT_FALSE(await(makeAPI(keychain)->isAuthenticated()));
    // The items are gone from the keyring by now, so this client can only answer from the session
    // it holds in memory.
    EXPECT_TRUE(await(api->isAuthenticated())) << "another actor keeps its own session";
}

TEST_F(LastFmKeychainTest, MovesLegacyItemsWhereNoCurrentOneStands) {
    store(legacy, "sessionKey", "legacy key");
    store(legacy, "username", "legacy user");
    // The user name stands under both services and the session key only under the legacy one,
    // which shows that each item is judged by itself: the key moves, the name does not.
    store(current, "username", "current user");
    const auto api = makeAPI(keychain);
    // Awaiting the name makes sure that the move is over before the keyring is looked at.
    EXPECT_EQ(await(api->username()), "current user");
    EXPECT_EQ(lookup(current, "sessionKey"), "legacy key");
    EXPECT_EQ(lookup(legacy, "sessionKey"), "");
    EXPECT_EQ(lookup(legacy, "username"), "legacy user") << "a current item wins and the legacy one stays";
}

TEST_F(LastFmKeychainTest, KeepsALegacyItemWhoseCopyCouldNotBeSavedForTheNextStart) {
    // In the collection that never locks, by the kit's attributes, while the default one, where the copies
    // go, is locked.
    for (const auto& [account, value] : {std::pair{"sessionKey", "legacy key"}, {"username", "legacy user"}})
        (void)keyring.run({"sh", "-c",
                           R"(printf %s "$0" | secret-tool store --label=legacy --collection="$1" \
                                          xdg:schema "$2" service "$3" account "$4")",
                           value, "/org/freedesktop/secrets/collection/session",
                           "pl.brindlemoss.Lyrewave.GenericPassword", std::string(legacy), account});
    keyring.lock();
    EXPECT_FALSE(await(makeAPI(keychain)->isAuthenticated()));
    // One failed save for each of the two items, the session key and the user name.
    EXPECT_EQ(logCount("Failed to save to keychain: -25308"), 2U);
    // These lookups work although the default collection is still locked, because the legacy items
    // lie in the other one.
    EXPECT_EQ(lookup(legacy, "sessionKey"), "legacy key");
    EXPECT_EQ(lookup(legacy, "username"), "legacy user");

    keyring.unlock();
    // A new client is made because moving the items belongs to its start.
    EXPECT_EQ(await(makeAPI(keychain)->username()), "legacy user");
    EXPECT_EQ(lookup(current, "sessionKey"), "legacy key");
    EXPECT_EQ(lookup(legacy, "sessionKey"), "") << "moved once its copy is stored";
    EXPECT_EQ(lookup(legacy, "username"), "");
}

TEST_F(LastFmKeychainTest, SignsInForTheRunWhenTheCollectionIsLockedWithoutEverPrompting) {
    keyring.lock();
    // A prompt would wait for somebody to answer it, so an upper limit on the elapsed real time
    // shows that none held the calls up.
    const auto started = std::chrono::steady_clock::now();
    const auto api = makeAPI(keychain);
    EXPECT_FALSE(await(api->isAuthenticated()));
    (void)signIn(*api);
    EXPECT_TRUE(await(api->isAuthenticated()));
    await(api->signOut());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Both failures come from the sign-in, one for each item. The sign-out adds no such line.
    EXPECT_EQ(logCount("Failed to save to keychain: -25308"), 2U);
}

// Does without the fixture, since that would start a bus and a keyring. The address leads nowhere,
// so the parts of the testbed that a sign-in needs are built by hand.
TEST(LastFmKeychainUnavailable, SignsInForTheRunAndSaysWhy) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    Keychain keychain;
    TestAuthority authority;
    LastFmStandIn lastFm(authority);
    const auto session = std::make_shared<const HttpSession>(HttpSession::Settings{
        .caFile = authority.certificateFile(), .connectTo = {lastFm.server.connectTo(LastFmStandIn::host)}});
    const auto api = LastFmAPI::make(std::string(LastFmStandIn::apiKey), std::string(LastFmStandIn::secret),
                                     session, LastFmAPI::standardEndpoints(), keychain);
    (void)await(api->startAuthentication());
    lastFm.grant("token1", "zoë");
    (void)await(api->completeAuthentication());
    EXPECT_TRUE(await(api->isAuthenticated()));
    EXPECT_EQ(logCount("Failed to save to keychain: -25291"), 2U);
    // A second client on the same keychain finds nothing, so the session lived in the first one
    // alone.
    EXPECT_FALSE(await(
        LastFmAPI::make("k", "s", session, LastFmAPI::standardEndpoints(), keychain)->isAuthenticated()));
}

} // namespace
} // namespace lyrewave::test
