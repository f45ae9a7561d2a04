/*
 * Checks the origin rule on its own, then runs the live download client against two local HTTPS
 * servers. Connection overrides send made-up host names to those servers, one of which stands for
 * the permitted origin and the other for a foreign one. Tests compare the error's case name, the
 * archive left in the workspace and what the servers saw, such as the number of connections. That
 * count tells a redirect refused in advance from one that was followed and then failed.
 */
#include "LyrewaveKit/Widget/Install/WidgetDownloadClient.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetTransportOriginPolicy.h"
#include "Platform/Dependencies/Dependencies.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

TEST(WidgetTransportOriginPolicyTest, SameOriginMeansSchemeHostAndEffectivePort) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"https://maker.test/a", "https://MAKER.test/b", true},
        {"https://maker.test/a", "https://maker.test:443/b", true},
        {"HTTPS://maker.test/a", "https://maker.test/b?x#y", true},
        {"http://maker.test/a", "http://maker.test:80/", true},
        {"https://maker.test/a", "http://maker.test/a", false},
        {"https://maker.test/a", "https://cdn.maker.test/a", false},
        {"https://maker.test/a", "https://maker.test:8443/a", false},
        {"http://maker.test:443/a", "https://maker.test/a", false},
        {"ftp://maker.test/a", "ftp://maker.test/b", true},
        {"ftp://maker.test/a", "ftp://maker.test:21/b", false},
        {"https://maker.test/a", "/relative", false},
        {"https://maker.test/a", "", false},
        {"file:///etc/passwd", "file:///etc/group", false},
    };
    for (const auto& [first, second, expected] : cases) {
        EXPECT_EQ(WidgetTransportOriginPolicy::isSameOrigin(first, second), expected)
            << first << " " << second;
        // Repeats each case with its arguments swapped, since the rule has to be symmetric.
        EXPECT_EQ(WidgetTransportOriginPolicy::isSameOrigin(second, first), expected)
            << second << " " << first;
    }
    EXPECT_EQ(WidgetTransportOriginPolicy::effectivePort(*WebURL::parse("ftp://maker.test/")), std::nullopt);
    EXPECT_EQ(WidgetTransportOriginPolicy::effectivePort(*WebURL::parse("https://maker.test:8443/")), 8443);
}

/// The maker's site, and a foreign origin that counts every connection that reaches it.
class WidgetDownloadClientTest : public testing::Test {
protected:
    // Comes first because both servers and the client's certificate file depend on it.
    TestAuthority authority;
    HttpsServer site{authority, {"maker.test"}};
    // Its certificate also covers maker.test, because port 8443 of that name is routed here. A
    // redirect to that port can therefore not fail merely through a certificate for the wrong
    // name.
    HttpsServer foreign{authority, {"maker.test", "foreign.test"}};
    Path workspace = scratchFolder() / "workspace";
    // Declared after the servers, whose addresses and ports it needs. The last override sends
    // maker.test:8443 to the foreign server, giving the same host name a second origin.
    DependencyOverride<WidgetDownloadClientKey> client{WidgetDownloadClient::live(
        {.caFile = authority.certificateFile(),
         .connectTo = {site.connectTo("maker.test"), foreign.connectTo("foreign.test"),
                       "maker.test:8443:127.0.0.1:" + std::to_string(foreign.port())}},
        std::chrono::seconds(1))};

    /// "downloaded" or the error's case name.
    std::string download(const std::string& url) const {
        try {
            const Path archive = await(dependency<WidgetDownloadClientKey>().download(url, workspace));
            EXPECT_EQ(archive, workspace / "download.lyrpak.zip");
            return "downloaded";
        } catch (const WidgetInstallError& error) {
            return error.what();
        }
    }

    [[nodiscard]] bool hasArchive() const { return fs::exists(workspace / "download.lyrpak.zip"); }
};

TEST_F(WidgetDownloadClientTest, TakesABodyUpToTheCapAndStopsAtTheFirstBytePastIt) {
    const std::string atCap(WidgetDownloadClient::sizeLimit, 'z');
    site.reply("/at-cap.zip", {.status = 200, .headers = {}, .body = atCap});
    // One byte over the limit, while the body above is exactly at it and must be accepted.
    site.reply("/past-cap.zip", {.status = 200, .headers = {}, .body = atCap + 'z'});
    // This body never finishes, so the test can end only if the client stops reading by itself.
    site.handle("/endless.zip", HttpsServer::endless());
    site.reply("/missing.zip", {.status = 404, .headers = {}, .body = atCap + atCap});

    EXPECT_EQ(download("https://maker.test/at-cap.zip"), "downloaded");
    EXPECT_EQ(readFile(workspace / "download.lyrpak.zip"), atCap);
    // Only the owner may read or write the archive, and nobody may execute it.
    EXPECT_EQ(fs::status(workspace / "download.lyrpak.zip").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Clears the earlier success, because a failed download leaves an existing archive in place
    // and the checks below would find it. The first download also had to work without the folder
    // having been made here.
    fs::remove_all(workspace);
    EXPECT_EQ(download("https://maker.test/past-cap.zip"), "tooLarge");
    EXPECT_FALSE(hasArchive());
    EXPECT_EQ(download("https://maker.test/endless.zip"), "tooLarge");
    EXPECT_FALSE(hasArchive());
    // The server learns of the closed connection a little later than the client returns, so the
    // count is polled.
    EXPECT_TRUE(waitUntil([&] { return site.closedByClient() >= 1; })) << "the endless body was cut off";
    // The status comes first: a large refusal is a missing archive, not a large one.
    EXPECT_EQ(download("https://maker.test/missing.zip"), "notFound");
}

TEST_F(WidgetDownloadClientTest, AnythingButStatus200IsNotFound) {
    // Other success codes are refused as well: 206, for instance, would carry only part of an
    // archive.
    for (const int status : {201, 204, 206, 304, 403, 404, 500}) {
        // HTTP allows no body with 204 or 304, so those two replies are sent empty.
        site.reply("/status.zip",
                   {.status = status, .headers = {}, .body = status == 204 || status == 304 ? "" : "x"});
        EXPECT_EQ(download("https://maker.test/status.zip"), "notFound") << status;
        EXPECT_FALSE(hasArchive());
    }
}

TEST_F(WidgetDownloadClientTest, FollowsRedirectsOnlyWithinTheFirstOrigin) {
    site.reply("/clock.zip", {.status = 200, .headers = {}, .body = "archive"});
    site.reply("/capitals", HttpsServer::redirect(302, "https://MAKER.test/port"));
    site.reply("/port", HttpsServer::redirect(301, "https://maker.test:443/clock.zip"));
    site.reply("/to-foreign", HttpsServer::redirect(302, "https://foreign.test/clock.zip"));
    site.reply("/to-other-port", HttpsServer::redirect(307, "https://maker.test:8443/clock.zip"));
    site.reply("/to-http", HttpsServer::redirect(302, "http://maker.test/clock.zip"));
    // The first hop stays within the origin and the second leaves it, so the check must be made at
    // every hop and not only at the start.
    site.reply("/inside-then-out", HttpsServer::redirect(302, "/to-foreign"));
    // Creates /hop0 to /hop16, each leading to the next and the last to the archive. Starting at
    // /hop1 takes 16 redirects; starting at /hop0 takes 17.
    for (int hop = 0; hop < 17; ++hop)
        site.reply("/hop" + std::to_string(hop),
                   HttpsServer::redirect(302, hop == 16 ? "/clock.zip" : "/hop" + std::to_string(hop + 1)));
    // Would answer with a good archive, so following a forbidden redirect would show up as a
    // successful download.
    foreign.reply("/clock.zip", {.status = 200, .headers = {}, .body = "foreign"});

    EXPECT_EQ(download("https://maker.test/capitals"), "downloaded");
    EXPECT_EQ(readFile(workspace / "download.lyrpak.zip"), "archive");
    EXPECT_EQ(download("https://maker.test/hop1"), "downloaded") << "16 hops are followed";
    EXPECT_EQ(download("https://maker.test/hop0"), "network") << "a 17th is not";
    // A refused redirect is reported as a missing archive, unlike a chain that is too long, which
    // is a network failure.
    for (const std::string path : {"/to-foreign", "/to-other-port", "/to-http", "/inside-then-out"})
        EXPECT_EQ(download("https://maker.test" + path), "notFound") << path;
    // Zero connections shows that the target is judged before anything is sent to it.
    EXPECT_EQ(foreign.connections(), 0);
    // The archive of the earlier success stays until a download replaces it.
    EXPECT_EQ(readFile(workspace / "download.lyrpak.zip"), "archive");
}

TEST_F(WidgetDownloadClientTest, RequestsOnlyHttpsAndSendsNoStateOfItsOwn) {
    site.reply("/clock.zip", {.status = 200, .headers = {}, .body = "new"});
    // The old file must not lead to a conditional request: a 304 reply would be reported as a
    // missing archive.
    writeFile(workspace / "download.lyrpak.zip", "old");
    for (const std::string url :
         {"http://maker.test/clock.zip", "ftp://maker.test/clock.zip", "maker.test", ""})
        EXPECT_EQ(download(url), "notFound") << url;
    // The refused URLs were rejected without contacting the server.
    EXPECT_EQ(site.connections(), 0);

    EXPECT_EQ(download("https://maker.test/clock.zip"), "downloaded");
    EXPECT_EQ(readFile(workspace / "download.lyrpak.zip"), "new");
    const auto requests = site.requests();
    // Stops the test here if the count is wrong, since the loop below reads the first request.
    ASSERT_EQ(requests.size(), 1);
    for (const char* field : {"Cookie", "If-None-Match", "If-Modified-Since", "Authorization"})
        EXPECT_EQ(requests[0].header(field), std::nullopt) << field;
}

TEST_F(WidgetDownloadClientTest, AStalledOrRefusedTransferIsANetworkFailure) {
    site.handle("/stalled.zip", [](HttpsServer::Exchange& exchange) {
        // Announces 100 bytes, sends four and then holds the connection open, so the body never
        // completes. The chain ends early if a send fails.
        exchange.sendHead(200, {{"Content-Length", "100"}}) && exchange.send("half") &&
            exchange.waitForClose();
    });
    EXPECT_EQ(download("https://maker.test/stalled.zip"), "network");
    EXPECT_EQ(download("https://foreign.test:1/clock.zip"), "network");
    // The four bytes that did arrive must not be left behind as an archive.
    EXPECT_FALSE(hasArchive());
}

TEST(WidgetDownloadClientPlaceholderTest, ReportsItselfAndFailsAsANetworkError) {
    try {
        (void)await(placeholderDependency<WidgetDownloadClientKey>().download("https://maker.test/a.zip",
                                                                              scratchFolder()));
        ADD_FAILURE() << "the placeholder downloaded";
    } catch (const WidgetInstallError& error) {
        EXPECT_EQ(error, WidgetInstallError(WidgetInstallError::Kind::network));
    }
    EXPECT_TRUE(logged("Unimplemented: 'WidgetDownloadClient.download'"));
    clearLog();
}

} // namespace
} // namespace lyrewave::test
