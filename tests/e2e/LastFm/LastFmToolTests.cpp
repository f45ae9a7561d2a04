#include "LyrewaveKit/LastFm/LastFmError.h"
#include "LyrewaveKit/LastFm/LastFmSettings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Keyring/GnomeKeyring.h"
#include "tests/support/LastFm/LastFmStandIn.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

using testing::HasSubstr;
using testing::Not;

Path home() {
    return Path(std::getenv("HOME"));
}

/// Everything under the home folder and the log, as one text, but for the main app's settings, where the
/// user gives the application's key and secret.
std::string everythingWritten() {
    const Path settings =
        Path(std::getenv("XDG_CONFIG_HOME")) / "lyrewave" / (std::string(LastFmSettings::domain) + ".plist");
    std::string all = readFile(Sandbox::root() / "log");
    // Sockets, folders and other items that aren't regular files are skipped, as they have no
    // content to read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home()))
        if (entry.is_regular_file() && entry.path() != settings)
            all += readFile(entry.path());
    return all;
}

/// The lyrewave-lastfm command in a home whose settings point the client at the stand-in, with
/// gnome-keyring on a private bus and a browser that notes the pages it is given.
class LastFmTool : public testing::Test {
protected:
    // The members are built before this body runs, so the certificate file and the server's
    // address are there to be written into the settings.
    LastFmTool() {
        auto defaults = Defaults::domain(LastFmSettings::domain).value();
        // The client has to accept the test authority's certificates, since its connections to the
        // Last.fm host are led to the local server by the next setting.
        defaults.set(LastFmSettings::caFile.key, authority.certificateFile().string());
        defaults.set(LastFmSettings::connectTo.key,
                     PropertyList::Array{PropertyList(lastFm.server.connectTo(LastFmStandIn::host))});
        const Path browser = scratchFolder() / "browser";
        // The script appends, so a page opened twice would show as two lines and fail the
        // comparison with one.
        writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened.string() + "\"\n");
        ::chmod(browser.c_str(), 0755);
        // The desktop entry describes the script as an application, and mimeapps.list makes it the
        // default for https links. The path is quoted in Exec because it may contain spaces, and
        // %u stands for the link.
        const Path data = std::getenv("XDG_DATA_HOME");
        writeFile(data / "applications/test-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Browser\nExec=\"" + browser.string() + "\" %u\n");
        writeFile(Path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n");
    }

    // Kept out of the constructor so that a test can also see the tool without a key and secret.
    void configure() {
        auto defaults = Defaults::domain(LastFmSettings::domain).value();
        defaults.set(LastFmSettings::apiKey.key, std::string(LastFmStandIn::apiKey));
        defaults.set(LastFmSettings::apiSecret.key, std::string(LastFmStandIn::secret));
    }

    /// Runs one operation to its end: its exit status and output, errors after a "|".
    std::pair<int, std::string> tool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), built("bin/lyrewave-lastfm"));
        // The private bus leads the tool to the test's keyring instead of the one in the user's
        // session.
        ChildProcess program(std::move(arguments), {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        const int status = program.wait();
        // Both streams are compared in one text: "signed out\n|" means that line on the output and
        // no errors.
        return {status, program.output() + "|" + program.errors()};
    }

    /// As another program of the user stores it, by the kit's attributes.
    void store(std::string_view service, std::string_view account, std::string_view value) {
        (void)keyring.run({"secret-tool", "store", "--label=old", "xdg:schema",
                           "pl.brindlemoss.Lyrewave.GenericPassword", "service", std::string(service),
                           "account", std::string(account)},
                          value);
    }

    std::string lookup(std::string_view service, std::string_view account) {
        try {
            // A lookup that fails with a runtime_error gives an empty text, which is how the tests
            // recognise an item that is gone.
            return keyring.run(
                {"secret-tool", "lookup", "service", std::string(service), "account", std::string(account)});
        } catch (const std::runtime_error&) {
            return "";
        }
    }

    TestAuthority authority;
    LastFmStandIn lastFm{authority};
    PrivateBus bus;
    GnomeKeyring keyring{bus};
    // Just a path at first; the file appears when the browser script is run.
    Path opened = scratchFolder() / "opened";
};

TEST_F(LastFmTool, SignsInAcrossProcessesAndOutOfAll) {
    configure();
    const std::string service = "pl.brindlemoss.Lyrewave.lastfm";
    ChildProcess signIn({built("bin/lyrewave-lastfm"), "sign-in"},
                        {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    const std::string page =
        "https://www.last.fm/api/auth/?api_key=" + std::string(LastFmStandIn::apiKey) + "&token=token1";
    EXPECT_EQ(signIn.firstLine(), page);
    // The opener makes the file before it writes its line.
    ASSERT_TRUE(
        waitUntil([&] { return std::filesystem::exists(opened) && readFile(opened).ends_with('\n'); }));
    EXPECT_EQ(readFile(opened), page + "\n");

    // An empty line makes the tool ask whether access was granted. The answer "pending" is awaited
    // before the grant, or the first question might already succeed.
    signIn.sendLine("");
    ASSERT_TRUE(signIn.waitForOutput("pending\n"));
    lastFm.grant("token1", "zoë");
    signIn.sendLine("");
    ASSERT_TRUE(signIn.waitForOutput("signed in as zoë\n"));
    EXPECT_EQ(signIn.wait(), 0);
    EXPECT_EQ(lookup(service, "sessionKey"), LastFmStandIn::sessionKey);
    EXPECT_EQ(lookup(service, "username"), "zoë");

    // Calls made so far, so that those of later steps can be told apart from the sign-in's.
    const std::size_t calls = lastFm.calls().size();
    EXPECT_EQ(tool({"status"}), (std::pair<int, std::string>{0, "signed in as zoë\n|"}));
    EXPECT_EQ(lastFm.calls().size(), calls) << "a restored session asks nothing";

    const std::string title = "Zażółć gęślą jaźń & co";
    const std::string artist = "Ólafur Arnalds / 東京";
    // The fractions show how times are sent: 1700000000.75 goes out as 1700000000 and 215.7 as
    // 215, cut and not rounded to 216.
    EXPECT_EQ(tool({"scrobble", title, artist, "1700000000.75", "Ég"}).first, 0);
    EXPECT_EQ(tool({"now-playing", title, artist, "215.7"}).first, 0);
    EXPECT_EQ(tool({"love", title, artist}).first, 0);
    const auto sent = lastFm.calls();
    // Three operations must make exactly three calls; this also keeps the indexing below in range.
    ASSERT_EQ(sent.size(), calls + 3);
    // A love has no number to check, so its third entry names the method once more.
    const std::tuple<std::string, std::string, std::string> expected[] = {
        {"track.scrobble", "timestamp", "1700000000"},
        {"track.updateNowPlaying", "duration", "215"},
        {"track.love", "method", "track.love"}};
    for (std::size_t index = 0; const auto& [method, name, value] : expected) {
        const auto& call = sent[calls + index++];
        EXPECT_EQ(call.at("method"), method);
        EXPECT_EQ(call.at("track"), title);
        EXPECT_EQ(call.at("artist"), artist);
        EXPECT_EQ(call.at(name), value);
    }
    EXPECT_EQ(sent[calls].at("album"), "Ég");

    // Read while the session is still in force, so that a token, session key or secret written to
    // a file or the log would be found.
    const std::string written = everythingWritten();
    for (const std::string_view secret :
         {std::string_view("token1"), LastFmStandIn::sessionKey, LastFmStandIn::secret})
        EXPECT_THAT(written, Not(HasSubstr(secret)));

    // An entry under another service name, stored as a different program would; signing out has to
    // clear it along with the tool's own.
    store("com.lyrewave.lastfm", "sessionKey", "old key");
    EXPECT_EQ(tool({"sign-out"}).first, 0);
    for (const std::string_view gone : {std::string_view(service), std::string_view("com.lyrewave.lastfm")})
        for (const std::string_view account : {"sessionKey", "username"})
            EXPECT_EQ(lookup(gone, account), "") << gone << " " << account;
    EXPECT_EQ(tool({"status"}), (std::pair<int, std::string>{0, "signed out\n|"}));
}

TEST_F(LastFmTool, AnswersEveryOperationUnconfiguredWithoutAConnection) {
    // The client's own text, then the settings that configure it.
    const Path settings =
        Path(std::getenv("XDG_CONFIG_HOME")) / "lyrewave" / (std::string(LastFmSettings::domain) + ".plist");
    const std::string text =
        std::string(LastFmError::notConfigured().what()) +
        "\nlyrewave-lastfm: set LastFmConfiguration.apiKey and LastFmConfiguration.apiSecret "
        "in the main app's defaults, " +
        settings.string() + "\n";
    // Each of these must end with status 1 and the same message. "raw" and "image" are included,
    // so they too check the configuration first.
    const std::vector<std::vector<std::string>> failing = {
        {"sign-in"},
        {"scrobble", "t", "a", "1"},
        {"now-playing", "t", "a"},
        {"love", "t", "a"},
        {"unlove", "t", "a"},
        {"user-info"},
        {"loved-count"},
        {"recent", "5"},
        {"similar-artists", "a", "5"},
        {"similar-tracks", "t", "a", "5"},
        {"top-albums", "7day", "5"},
        {"top-artists", "overall", "5"},
        {"top-tracks", "12month", "5"},
        {"track-info", "t", "a"},
        {"artist-info", "a"},
        {"raw", "user.getInfo"},
        {"image", "https://lastfm.freetls.fastly.net/a.png"}};
    for (const auto& arguments : failing)
        EXPECT_EQ(tool(arguments), (std::pair<int, std::string>{1, "|" + text})) << arguments.front();
    // Asking for the status and signing out need no key, so they succeed even here.
    EXPECT_EQ(tool({"status"}), (std::pair<int, std::string>{0, "not configured\n|"}));
    EXPECT_EQ(tool({"sign-out"}).first, 0);
    // No connection at all shows that the missing configuration was noticed before the network was
    // tried; the absent file shows that no page was opened.
    EXPECT_EQ(lastFm.server.connections(), 0);
    EXPECT_FALSE(std::filesystem::exists(opened));
}

} // namespace
} // namespace lyrewave::test
