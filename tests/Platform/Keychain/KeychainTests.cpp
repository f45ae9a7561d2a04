/*
 * Exercises Keychain against a GNOME keyring daemon on a private session bus, with secret-tool and
 * the probe program as outside observers. A bus must be running and named in
 * DBUS_SESSION_BUS_ADDRESS before a call can reach the daemon. Results come back as status codes,
 * and a locked collection, an absent service or a silent daemon must also end in a status, not in
 * a prompt or an endless wait. The later tests stop, lock or restart the daemon and then check
 * that the same Keychain object works again.
 */
#include "Platform/Keychain/Keychain.h"
#include "tests/support/Keyring/GnomeKeyring.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view service = "pl.brindlemoss.Lyrewave.lastfm";

/// Points the session bus at the test's own, and back at none afterwards. The library keeps one
/// connection to the session bus for the process, so each test needs a process of its own, as ctest gives
/// it.
class Keyring : public testing::Test {
protected:
    // The variable must already be set when a test starts, if only to an address that leads
    // nowhere, because a std::string cannot be assigned from a null pointer.
    void SetUp() override { noBus_ = std::getenv("DBUS_SESSION_BUS_ADDRESS"); }
    void TearDown() override { ::setenv("DBUS_SESSION_BUS_ADDRESS", noBus_.c_str(), 1); }

    // Has to come before the first call that is meant to reach this bus.
    static void use(const PrivateBus& bus) { ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1); }

    // The child gets the bus address in its own environment and talks to the daemon over a
    // connection of its own. It exits with 0 even when the keychain refuses, since the status is
    // in its output; a non-zero exit means that the probe did not run as asked.
    static std::string probe(const PrivateBus& bus, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), built("bin/keychain-probe"));
        ChildProcess program(std::move(arguments), {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        EXPECT_EQ(program.wait(), 0) << program.errors();
        return program.output();
    }

private:
    std::string noBus_;
};

/// The object paths of every item, locked or not, as `secret-tool` lists them.
std::vector<std::string> itemPaths(const GnomeKeyring& keyring, std::string_view account) {
    const std::string listing = keyring.run(
        {"secret-tool", "search", "--all", "service", std::string(service), "account", std::string(account)});
    std::vector<std::string> paths;
    std::istringstream lines(listing);
    // secret-tool heads each item with its object path in brackets, so a line that begins with
    // `[/` stands for one item and the attribute lines are passed over.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("[/"))
            paths.push_back(line);
    return paths;
}

TEST_F(Keyring, ItemsAreSharedWithOtherProcessesAndSecretTool) {
    const PrivateBus bus;
    const GnomeKeyring keyring(bus);
    use(bus);
    Keychain keychain;

    EXPECT_EQ(await(keychain.add(std::string(service), "sessionKey", toBytes("key one"))),
              KeychainStatus::success);
    // The probe prints the status, a space and the bytes, so this is status 0 with the data `key
    // one`.
    EXPECT_EQ(probe(bus, {"read", std::string(service), "sessionKey"}), "0 key one");
    EXPECT_EQ(
        keyring.run({"secret-tool", "lookup", "service", std::string(service), "account", "sessionKey"}),
        "key one");
    const std::string listing =
        keyring.run({"secret-tool", "search", "--all", "service", std::string(service)});
    EXPECT_THAT(listing, HasSubstr("label = pl.brindlemoss.Lyrewave.lastfm (sessionKey)"));
    EXPECT_THAT(listing, HasSubstr("schema = pl.brindlemoss.Lyrewave.GenericPassword"));

    EXPECT_EQ(probe(bus, {"add", std::string(service), "username", "zoë"}), "0");
    EXPECT_EQ(await(keychain.copyMatching(std::string(service), "username")),
              (KeychainRead{0, toBytes("zoë")}));
    EXPECT_EQ(probe(bus, {"add", std::string(service), "username", "other"}), "-25299");
}

TEST_F(Keyring, UpdatesInPlaceAndTellsMissingAndDuplicateItems) {
    const PrivateBus bus;
    const GnomeKeyring keyring(bus);
    use(bus);
    Keychain keychain;
    const std::string key(service);

    EXPECT_EQ(await(keychain.copyMatching(key, "credentials")),
              (KeychainRead{KeychainStatus::itemNotFound, {}}));
    EXPECT_EQ(await(keychain.update(key, "credentials", toBytes("x"))), KeychainStatus::itemNotFound);
    EXPECT_EQ(await(keychain.remove(key, "credentials")), KeychainStatus::itemNotFound);

    // Null bytes at both ends and 0xff, which never occurs in UTF-8, show that the data is kept by
    // length and not as text: read as a C string it would be empty.
    const Bytes binary{0x00, 0xff, 0x0a, 0x00};
    EXPECT_EQ(await(keychain.add(key, "credentials", binary)), KeychainStatus::success);
    // The path is noted before the update and compared after it. A value check alone would also
    // pass if the item had been deleted and created anew elsewhere.
    const std::vector<std::string> paths = itemPaths(keyring, "credentials");
    ASSERT_EQ(paths.size(), 1U);
    EXPECT_EQ(await(keychain.add(key, "credentials", toBytes("second"))), KeychainStatus::duplicateItem);
    // The refused add must leave the first value in place.
    EXPECT_EQ(await(keychain.copyMatching(key, "credentials")), (KeychainRead{0, binary}));

    EXPECT_EQ(await(keychain.update(key, "credentials", toBytes("{\"token\":2}"))), KeychainStatus::success);
    EXPECT_EQ(itemPaths(keyring, "credentials"), paths);
    EXPECT_EQ(await(keychain.copyMatching(key, "credentials")), (KeychainRead{0, toBytes("{\"token\":2}")}));
    // An account that only begins like another is another item.
    EXPECT_EQ(await(keychain.copyMatching(key, "credential")).status, KeychainStatus::itemNotFound);

    EXPECT_EQ(await(keychain.remove(key, "credentials")), KeychainStatus::success);
    EXPECT_TRUE(itemPaths(keyring, "credentials").empty());
    EXPECT_EQ(await(keychain.copyMatching(key, "credentials")).status, KeychainStatus::itemNotFound);

    // The byte e9 opens a UTF-8 sequence that is never completed, and the length 3 keeps the null
    // byte inside the account. Both are refused as parameters, not reported as missing items.
    EXPECT_EQ(keychain.addBlocking("caf\xe9", "account", toBytes("x")), KeychainStatus::invalidParameter);
    EXPECT_EQ(keychain.copyMatchingBlocking(key, std::string("a\0b", 3)).status,
              KeychainStatus::invalidParameter);
}

/// An X server for the test, so that a prompt, were one started, would show a window.
class Display {
public:
    // With -displayfd 1 the server picks a free display number itself and writes it to standard
    // output, so tests running side by side do not collide. If the first line is `7`, the name
    // becomes `:7`.
    Display() : server_({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}) {
        name_ = ":" + server_.firstLine();
        connection_ = xcb_connect(name_.c_str(), nullptr);
    }
    // The body runs before the members are destroyed, so the connection is closed while server_
    // still exists.
    ~Display() { xcb_disconnect(connection_); }

    [[nodiscard]] const std::string& name() const { return name_; }

    /// The top-level windows that are mapped.
    [[nodiscard]] std::size_t shownWindows() const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
        std::size_t shown = 0;
        // A window can vanish between the tree query and the query for its attributes; its reply
        // is then null and it is not counted.
        for (int index = 0; tree && index < xcb_query_tree_children_length(tree); ++index) {
            const xcb_window_t window = xcb_query_tree_children(tree)[index];
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                ++shown;
            // XCB replies belong to the caller and are released with free, which accepts the null
            // of a failed query.
            std::free(attributes);
        }
        std::free(tree);
        return shown;
    }

private:
    ChildProcess server_;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

TEST_F(Keyring, ALockedCollectionAnswersAtOnceAndNeverPrompts) {
    // Declared first, so it is destroyed last and outlives the bus and the daemon.
    const Display display;
    ::setenv("DISPLAY", display.name().c_str(), 1);
    // The prompter that the daemon would start, on the display.
    const PrivateBus bus({"org.gnome.keyring.SystemPrompter", "org.gnome.keyring.PrivatePrompter"});
    // The bus and the daemon are created while DISPLAY is set; it is removed again before the test
    // makes its own keychain calls.
    GnomeKeyring keyring(bus);
    ::unsetenv("DISPLAY");
    use(bus);
    Keychain keychain;
    const std::string key(service);
    // The item has to go in before the lock, since a locked collection refuses an add as well.
    ASSERT_EQ(await(keychain.add(key, "sessionKey", toBytes("kept"))), KeychainStatus::success);
    keyring.lock();

    using Clock = std::chrono::steady_clock;
    // The add uses an account that does not exist yet, so its refusal can only come from the lock
    // and not from a duplicate.
    const std::vector<std::pair<std::string_view, std::function<std::int32_t()>>> calls = {
        {"read", [&] { return await(keychain.copyMatching(key, "sessionKey")).status; }},
        {"add", [&] { return await(keychain.add(key, "username", toBytes("zoë"))); }},
        {"update", [&] { return await(keychain.update(key, "sessionKey", toBytes("new"))); }},
        {"remove", [&] { return await(keychain.remove(key, "sessionKey")); }},
    };
    for (const auto& [name, call] : calls) {
        const auto start = Clock::now();
        EXPECT_EQ(call(), KeychainStatus::interactionNotAllowed) << name;
        // One second separates a refusal given at once from a call that waited for a prompt or ran
        // into the five-second timeout.
        EXPECT_LT(Clock::now() - start, 1s) << name;
    }
    EXPECT_EQ(display.shownWindows(), 0U);

    // A client that lets the service prompt does bring up a window on this display.
    {
        ChildProcess prompting({"secret-tool", "lookup", "service", key, "account", "sessionKey"},
                               {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        // The count of zero above proves something only if a prompt would be visible here, and
        // this shows that it would.
        EXPECT_TRUE(waitUntil([&] { return display.shownWindows() > 0; }));
    }

    keyring.restart();
    // The old value is still there and username is missing, so the refused update, remove and add
    // changed nothing.
    EXPECT_EQ(await(keychain.copyMatching(key, "sessionKey")), (KeychainRead{0, toBytes("kept")}));
    EXPECT_EQ(await(keychain.copyMatching(key, "username")).status, KeychainStatus::itemNotFound);
}

TEST_F(Keyring, WithoutTheServiceEveryCallIsUnavailableAndOneLineSaysSo) {
    Keychain keychain;
    const std::string key(service);
    // The elements of a braced list are evaluated from left to right, so the four calls run one
    // after another: read, add, update, remove.
    const auto everyCall = [&] {
        return std::vector<std::int32_t>{
            await(keychain.copyMatching(key, "a")).status, await(keychain.add(key, "a", toBytes("x"))),
            await(keychain.update(key, "a", toBytes("x"))), await(keychain.remove(key, "a"))};
    };
    const std::vector<std::int32_t> unavailable(4, KeychainStatus::notAvailable);

    // No session bus at all.
    EXPECT_EQ(everyCall(), unavailable);
    EXPECT_EQ(logCount("The keychain is unavailable"), 1U);
    clearLog();

    // A bus without the service, which starts none: then the service comes.
    const PrivateBus bus;
    use(bus);
    EXPECT_EQ(everyCall(), unavailable);
    EXPECT_EQ(logCount("The keychain is unavailable"), 0U) << "said already";
    // The Keychain that failed eight times is kept, to show that it finds a service that comes
    // later.
    auto keyring = std::make_optional<GnomeKeyring>(bus);
    EXPECT_EQ(await(keychain.add(key, "a", toBytes("x"))), KeychainStatus::success);

    // It goes, and comes back with its items.
    keyring.reset();
    clearLog();
    EXPECT_EQ(await(keychain.copyMatching(key, "a")).status, KeychainStatus::notAvailable);
    // The successful add makes the notice due again: the first four failures gave one line, the
    // next four none, and this one gives a new line.
    EXPECT_EQ(logCount("The keychain is unavailable"), 1U);
    keyring.emplace(bus);
    EXPECT_EQ(await(keychain.copyMatching(key, "a")), (KeychainRead{0, toBytes("x")}));
}

/// The process that serves the Secret Service on the bus.
pid_t servingProcess(const GnomeKeyring& keyring) {
    // gdbus prints the reply as a tuple such as `(uint32 4711,)`. The text after the first space
    // starts with the digits, and stoi stops at the comma, giving 4711.
    const std::string pid =
        keyring.run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                     "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                     "org.freedesktop.secrets"});
    return std::stoi(pid.substr(pid.find(' ') + 1));
}

TEST_F(Keyring, AServiceThatDoesNotAnswerIsUnavailableAfterFiveSecondsWhileTheMainLoopRuns) {
    const PrivateBus bus;
    const GnomeKeyring keyring(bus);
    use(bus);
    Keychain keychain;
    const std::string key(service);
    // Connects while the daemon still answers, so that the stall below meets a connection already
    // in use. The next test covers a stall at the first call.
    ASSERT_EQ(await(keychain.add(key, "a", toBytes("x"))), KeychainStatus::success);

    // SIGSTOP leaves the daemon on the bus under its name, so a call finds a service but gets no
    // answer. Ending the process would test an absent service instead.
    const pid_t daemon = servingProcess(keyring);
    ::kill(daemon, SIGSTOP);
    const auto read = spawn(mainExecutor(), [&] { return keychain.copyMatching(key, "a"); });
    bool ranMeanwhile = false;
    // Posted to the same executor as the read. If the read held the main loop until its timeout,
    // this would run only after it had finished, and the flag would stay false.
    mainExecutor()->post([&] { ranMeanwhile = !read.isFinished(); });
    EXPECT_EQ(await(read).status, KeychainStatus::notAvailable);
    EXPECT_TRUE(ranMeanwhile);
    ::kill(daemon, SIGCONT);
    EXPECT_EQ(await(keychain.copyMatching(key, "a")), (KeychainRead{0, toBytes("x")}));
}

TEST_F(Keyring, AServiceStoppedBeforeTheFirstCallIsUnavailableWithinFiveSecondsOfEachCall) {
    const PrivateBus bus;
    const GnomeKeyring keyring(bus);
    use(bus);
    Keychain keychain;
    const std::string key(service);
    const pid_t daemon = servingProcess(keyring);
    ::kill(daemon, SIGSTOP);

    // The promise of the product, with room for a loaded machine; not a measure of its speed.
    constexpr auto limit = 5500ms;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    EXPECT_EQ(keychain.copyMatchingBlocking(key, "a").status, KeychainStatus::notAvailable);
    EXPECT_LT(Clock::now() - start, limit) << "the first call, which connects";

    // Calls made together wait for each other, and still each answers within its limit from its start.
    start = Clock::now();
    // Both calls are timed from one start. If their waits of five seconds added up, the second
    // would end after about ten, well past the limit of 5500 ms.
    const auto add = spawn(poolExecutor(), [&] { return keychain.add(key, "a", toBytes("x")); });
    const auto remove = spawn(poolExecutor(), [&] { return keychain.remove(key, "a"); });
    EXPECT_EQ(await(add), KeychainStatus::notAvailable);
    EXPECT_EQ(await(remove), KeychainStatus::notAvailable);
    EXPECT_LT(Clock::now() - start, limit) << "later calls, made together";

    ::kill(daemon, SIGCONT);
    // Success rather than duplicateItem shows that the calls that timed out left no item in the
    // way once the daemon runs again.
    EXPECT_EQ(await(keychain.add(key, "a", toBytes("x"))), KeychainStatus::success);
    EXPECT_EQ(await(keychain.copyMatching(key, "a")), (KeychainRead{0, toBytes("x")}));
}

} // namespace
} // namespace lyrewave::test
