/*
 * Runs the browser sign-in end to end with real programs: a shell script as the browser,
 * `xdg-open`, the built `lyrewave-open-url` handler and the message port on which the app waits. A
 * sign-in opens its page, the script follows the redirects to a `lyrewave:` URL, and the handler
 * offers that URL to the port, which matches it to an attempt by its state. `start` must run
 * before anything else in a test, since it sets the environment, the default handlers and the
 * session. Each test returns early where `inOwnNetwork()` is false.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzClient.h"
#include "LyrewaveKit/ListenBrainz/ListenBrainzErrors.h"
#include "Platform/Async/Spawn.h"
#include "Platform/MessagePort/LocalMessagePort.h"
#include "tests/support/Display/VirtualDisplay.h"
#include "tests/support/ListenBrainz/ListenBrainzStandIn.h"
#include "tests/support/OwnNetwork.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;

/// The user's desktop as far as a sign-in sees it: an X display, a browser program that is the default
/// for https in a `mimeapps.list` of the test's home, and our handler as the default for "lyrewave". The
/// browser fetches each page with TLS verified, follows https redirects and hands any other to the real
/// `xdg-open`, as a browser does with a scheme it does not know.
class BrowserSignIn : public testing::Test {
protected:
    void start(const char* desktop = nullptr) {
        display.emplace();
        if (desktop)
            ::setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        else
            ::unsetenv("XDG_CURRENT_DESKTOP");
        // xdg-utils' own lookup of desktop entries splits its folders at blanks, which the test home holds.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const Path folder = scratchFolder() / variable;
            std::filesystem::create_directories(folder);
            ::setenv(variable, folder.c_str(), 1);
        }
        standIn.emplace(authority);
        const Path browser = scratchFolder() / "fake browser";
        std::string connect;
        for (const std::string& entry : standIn->connectTo())
            connect += " --connect-to '" + entry + "'";
        // Each hop is written to `visited` before it is followed, so the tests can see how far the
        // browser came. A response without a Location header ends the script well, a failed fetch
        // ends it with 1, and six hops are the limit, so a redirect loop can't hang a test.
        writeFile(browser, "#!/bin/sh\nurl=$1\nfor hop in 1 2 3 4 5 6; do\n"
                           "  echo \"$url\" >> '" +
                               (scratchFolder() / "visited").string() +
                               "'\n"
                               "  case \"$url\" in https://*|http://*) ;; *) exec xdg-open \"$url\";; esac\n"
                               "  url=$(curl -sS --cacert '" +
                               authority.certificateFile().string() + "'" + connect +
                               " -o /dev/null -w '%header{location}' \"$url\") || exit 1\n"
                               "  [ -n \"$url\" ] || exit 0\ndone\n");
        std::filesystem::permissions(browser, std::filesystem::perms(0755));
        const Path applications = Path(std::getenv("XDG_DATA_HOME")) / "applications";
        // The program is quoted because its path, "fake browser", holds a blank. `%u` hands over
        // the URL as the single argument that the script reads as `$1`.
        writeFile(applications / "fake-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Browser\nExec=\"" + browser.string() +
                      "\" %u\nMimeType=x-scheme-handler/https;\n");
        writeFile(applications / "lyrewave-open-url.desktop",
                  // Unquoted: xdg-utils' own opener does not read a quoted program.
                  "[Desktop Entry]\nType=Application\nName=Lyrewave\nNoDisplay=true\nExec=" +
                      built("bin/lyrewave-open-url").string() + " %u\nMimeType=x-scheme-handler/lyrewave;\n");
        // Written through the desktop's own tool, so the lookup that `xdg-open` does later is the
        // real one.
        for (const auto& [entry, type] :
             {std::pair("fake-browser.desktop", "x-scheme-handler/https"),
              std::pair("lyrewave-open-url.desktop", "x-scheme-handler/lyrewave")}) {
            ChildProcess mime({"xdg-mime", "default", entry, type});
            ASSERT_EQ(mime.wait(), 0) << mime.errors();
        }
        session = std::make_shared<const HttpSession>(
            HttpSession::Settings{.caFile = authority.certificateFile(), .connectTo = standIn->connectTo()});
    }

    // Needs `session` and so a `start` before it. The account works on the fixture's `store`,
    // where the test can read the saved tokens, and it uses the live web sign-in, which opens the
    // browser.
    std::shared_ptr<ListenBrainzAccount> makeAccount() {
        ListenBrainzConfiguration configuration;
        configuration.apiBase = "https://api.listenbrainz.test/";
        configuration.authorizeURL = "https://metabrainz.test/oauth2/authorize";
        configuration.userInfoURL = "https://metabrainz.test/oauth2/userinfo";
        configuration.tokenFunctionURL = "https://maker.test/api/listenbrainz/token";
        configuration.revokeFunctionURL = "https://maker.test/api/listenbrainz/revoke";
        configuration.redirectURI = "https://maker.test/listenbrainz/callback";
        configuration.isOAuthEnabled = true;
        return std::make_shared<ListenBrainzAccount>(
            configuration, store, ListenBrainzTransport::session(session), WebAuthenticationClient::live(),
            [] { return Date::now(); }, SystemRandom::bytes, center);
    }

    /// What `lyrewave-open-url` says of the URL: 0 taken, 1 not.
    static int offer(const std::string& url, std::vector<std::string> prefix = {}) {
        // The words of `prefix` come first, so a caller can run the handler through another
        // command, such as `runuser` for a different user.
        prefix.push_back(built("bin/lyrewave-open-url"));
        prefix.push_back(url);
        ChildProcess handler(prefix);
        return handler.wait();
    }

    const TestAuthority authority;
    std::optional<VirtualDisplay> display;
    std::optional<ListenBrainzStandIn> standIn;
    std::shared_ptr<const HttpSession> session;
    ListenBrainzCredentialStore store = ListenBrainzCredentialStore::inMemory();
    NotificationCenter center{mainExecutor()};
};

// The parameter is the value for `XDG_CURRENT_DESKTOP`; a null pointer leaves the variable unset.
class BrowserSignInOnDesktop : public BrowserSignIn, public testing::WithParamInterface<const char*> {};

TEST_P(BrowserSignInOnDesktop, TheCallbackReachesTheWaitingSignInThroughTheDesktopsHandler) {
    if (!inOwnNetwork())
        return;
    start(GetParam());
    standIn->addOAuthUser("rosa");
    const ListenBrainzClient client = ListenBrainzClient::live(makeAccount());
    const auto signingIn = spawn(mainExecutor(), [&] { return client.signInWithMetaBrainz(); });
    // On a failure the message lists the pages visited, which shows the hop where the chain broke.
    ASSERT_TRUE(waitUntil([&] { return signingIn.isFinished(); })) << readFile(scratchFolder() / "visited");
    EXPECT_EQ(await(signingIn), ListenBrainzConnection::connected("rosa"));
    EXPECT_EQ(standIn->authorisations(), 1);
    EXPECT_EQ(store.load()->authorization.oauth()->accessToken, "access-1");
    // The callback passed through the browser as a redirect to our scheme, so the handler was
    // reached by way of `xdg-open` and not called directly.
    EXPECT_THAT(readFile(scratchFolder() / "visited"),
                HasSubstr("lyrewave://listenbrainz-auth?code=code-1&state="));
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=code-1&state=x"), 1)
        << "the port is gone with the sign-in";
}

// Without a desktop xdg-open reads mimeapps.list itself; on GNOME it asks gio.
INSTANTIATE_TEST_SUITE_P(Desktops, BrowserSignInOnDesktop, testing::Values(nullptr, "GNOME"),
                         [](const auto& info) { return std::string(info.param ? info.param : "None"); });

TEST_F(BrowserSignIn, OnlyTheWaitingAttemptsOwnStateEndsItAndCancelEndsTheWait) {
    if (!inOwnNetwork())
        return;
    start();
    const WebAuthenticationClient web = WebAuthenticationClient::live();
    // Pages that send the browser nowhere, so that the attempts wait.
    const auto first = spawn(mainExecutor(), [&] {
        return web.authenticate("https://metabrainz.test/wait?state=S1", "lyrewave");
    });
    // Any answer to the probe means that the port is open. Offers made sooner would be refused for
    // want of a listener and prove nothing about the state.
    ASSERT_TRUE(waitUntil([] { return WebAuthenticationPort::offer("probe://").has_value(); }));

    // The three URLs differ from a good callback in one point each: a wrong state, no state, and
    // another scheme with the right state.
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=forged&state=WRONG"), 1);
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=forged"), 1);
    EXPECT_EQ(offer("other://listenbrainz-auth?code=forged&state=S1"), 1);
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    // Another user is given the same runtime folder and the correct state, so what is refused here
    // is the user. Any status but 0 will do, since the command may fail before the handler gives
    // its answer.
    EXPECT_NE(offer("lyrewave://listenbrainz-auth?code=other-user&state=S1",
                    {"runuser", "-u", "nobody", "--", "env", "XDG_RUNTIME_DIR=" + runtime}),
              0);
    // Lets work already queued run first, or a callback taken by mistake might not yet show in
    // `isFinished`.
    MainQueue::drain();
    EXPECT_FALSE(first.isFinished());

    const auto second = spawn(mainExecutor(), [&] {
        return web.authenticate("https://metabrainz.test/wait?state=S2", "lyrewave");
    });
    // The first attempt already holds the port, so a probe would not tell that the second has
    // begun. Its page in `visited` does.
    ASSERT_TRUE(waitUntil([] {
        std::error_code error;
        return std::filesystem::exists(scratchFolder() / "visited", error) &&
               readFile(scratchFolder() / "visited").contains("state=S2");
    }));
    // Schemes are compared without regard to case, and the caller gets the URL back just as it was
    // offered. Ending the second attempt leaves the first waiting on the port they share.
    EXPECT_EQ(offer("LYREWAVE://listenbrainz-auth?code=two&state=S2"), 0);
    EXPECT_EQ(await(second), "LYREWAVE://listenbrainz-auth?code=two&state=S2");
    EXPECT_FALSE(first.isFinished());
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=one&state=S1"), 0);
    EXPECT_EQ(await(first), "lyrewave://listenbrainz-auth?code=one&state=S1");
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=one&state=S1"), 1) << "each attempt finishes once";

    const auto third = spawn(mainExecutor(), [&] {
        return web.authenticate("https://metabrainz.test/wait?state=S3", "lyrewave");
    });
    ASSERT_TRUE(waitUntil([] { return WebAuthenticationPort::offer("probe://").has_value(); }));
    third.cancel();
    EXPECT_THROW((void)await(third), CancellationError);
    // Once the last attempt is cancelled, the port must be released, or a later callback would
    // still find a listener.
    EXPECT_TRUE(waitUntil([] { return !WebAuthenticationPort::offer("probe://").has_value(); }));
    EXPECT_EQ(offer("lyrewave://listenbrainz-auth?code=late&state=S3"), 1);
}

TEST_F(BrowserSignIn, ASignInThatCannotHoldThePortOrIsCancelledBeforeItBeginsOpensNoPage) {
    if (!inOwnNetwork())
        return;
    start();
    const WebAuthenticationClient web = WebAuthenticationClient::live();
    const auto visited = [] {
        std::error_code error;
        return std::filesystem::exists(scratchFolder() / "visited", error);
    };
    {
        // Takes the port's name first, so the sign-in can't open it. The port is let go at the end
        // of this block, and the cancelled attempt below finds the name free.
        const auto held = LocalMessagePort::open(
            WebAuthenticationPort::name, [](std::int32_t, ByteView) { return std::optional<Bytes>(); });
        ASSERT_TRUE(held);
        try {
            (void)await(web.authenticate("https://metabrainz.test/wait?state=S", "lyrewave"));
            ADD_FAILURE() << "signed in without the port";
        } catch (const WebAuthenticationError& error) {
            // It has to fail before the browser opens: without the port the callback could never
            // arrive, and the user would sign in for nothing.
            EXPECT_EQ(error.code(), WebAuthenticationError::presentationContextInvalid);
        }
    }
    const auto cancelled = spawn(
        mainExecutor(), [&] { return web.authenticate("https://metabrainz.test/wait?state=S", "lyrewave"); });
    // Cancelled straight after the spawn, while the task may still be waiting for its turn on the
    // main executor.
    cancelled.cancel();
    EXPECT_THROW((void)await(cancelled), CancellationError);
    MainQueue::drain();
    // Covers both attempts above, as either would have left its page in `visited`.
    EXPECT_FALSE(visited());
    EXPECT_FALSE(WebAuthenticationPort::offer("lyrewave://listenbrainz-auth?state=S").has_value());
}

} // namespace
} // namespace lyrewave::test
