/*
 * Covers the update feed from its JSON text to the signed download. The client picks an address by
 * app version, asks for the document and then for its signature, checks the signature over the
 * exact bytes and accepts only the feed version and app line that belong to the app. The fetch
 * tests serve both files from a local server and reduce each fetch to one word, feed or the
 * error's name, which tells what went wrong. Replies stay in place until a test replaces them, so
 * later steps build on earlier ones.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateError.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeed.h"
#include "LyrewaveKit/Widget/Updates/WidgetUpdateFeedClient.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Dependencies/Dependencies.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SigningKey.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

const std::string entryText =
    R"({"id":"clock","slug":"clock","version":"1.1.0","sha256":"ab","authorPublicKey":"A=","signature":"S=",)"
    R"("permissions":["artwork","lastFm"],"minLyrewaveVersion":"4.0","releaseNotes":"Faster","official":true,)"
    R"("updated":"2026-01-02"})";

// Both arguments are inserted as they are: `head` is fields without braces, `widgets` elements
// without brackets. A head of `"feedVersion":1` with no widgets gives
// `{"feedVersion":1,"widgets":[]}`. An empty head would leave a leading comma and no valid JSON.
std::string feedText(std::string_view head, std::string_view widgets) {
    return "{" + std::string(head) + R"(,"widgets":[)" + std::string(widgets) + "]}";
}

TEST(WidgetUpdateFeedTest, AnEntryThatCannotBeReadIsSetAsideOrDropped) {
    // This entry cannot be read, but its id, version and minimum can, so it is set aside with
    // these three. radio has no minimum and 7 is no object, so both are dropped. None of them
    // costs the feed its readable entry.
    const std::string unknownPermission =
        R"({"id":"weather","version":"2.0.0","minLyrewaveVersion":"9.0.0","permissions":["teleport"]})";
    const std::string withoutMinimum = R"({"id":"radio","version":"1.0.0"})";
    const WidgetUpdateFeed feed = WidgetUpdateFeed::decode(toBytes(feedText(
        R"("feedVersion":1,"extra":{})", entryText + "," + unknownPermission + "," + withoutMinimum + ",7")));
    ASSERT_EQ(feed.widgets.size(), 1);
    EXPECT_EQ(feed.widgets[0].id, "clock");
    EXPECT_EQ(feed.widgets[0].permissions,
              (std::vector<WidgetPermission>{WidgetPermission::artwork, WidgetPermission::lastFm}));
    EXPECT_EQ(feed.widgets[0].minLyrewaveVersion, "4.0");
    EXPECT_TRUE(feed.widgets[0].official);
    EXPECT_EQ(feed.incompatibleEntries,
              (std::vector<WidgetIncompatibleFeedEntry>{{"weather", "2.0.0", "9.0.0"}}));

    // A null minimum is no minimum; encoding leaves out what is absent and the incompatible entries.
    std::string nullMinimum = entryText;
    // The five characters replaced include the quotes, so the value becomes a JSON null and not a
    // string.
    nullMinimum.replace(nullMinimum.find(R"("4.0")"), 5, "null");
    const WidgetUpdateFeed lined =
        WidgetUpdateFeed::decode(toBytes(feedText(R"("feedVersion":2,"appLine":"4.1")", nullMinimum)));
    ASSERT_EQ(lined.widgets.size(), 1);
    EXPECT_EQ(lined.widgets[0].minLyrewaveVersion, std::nullopt);
    const std::string written(asText(lined.encode()));
    EXPECT_TRUE(written.starts_with(R"({"feedVersion":2,"appLine":"4.1","widgets":[{"id":"clock","slug":)"))
        << written;
    EXPECT_FALSE(written.contains("minLyrewaveVersion"));
    // The round trip is exact because this feed has no incompatible entries. The feed above loses
    // weather when encoded.
    EXPECT_EQ(WidgetUpdateFeed::decode(lined.encode()), lined);
    EXPECT_FALSE(std::string(asText(feed.encode())).contains("weather"));

    // A fault in the feed's own fields fails the whole document, unlike one in an entry: `widgets`
    // must be there as an array, `feedVersion` must be a whole number and `appLine` must not be a
    // number.
    for (const std::string broken :
         {R"({"feedVersion":1})", R"({"feedVersion":1,"widgets":{}})", R"({"feedVersion":"1","widgets":[]})",
          R"({"feedVersion":1.5,"widgets":[]})", R"({"feedVersion":1,"appLine":4,"widgets":[]})", "[]", "{"})
        EXPECT_THROW((void)WidgetUpdateFeed::decode(toBytes(broken)), JsonError) << broken;
}

TEST(WidgetUpdateFeedClientTest, AddressesAndAudiencesFollowTheAppLine) {
    const std::string base = "https://maker.test";
    // The columns are the app version, the index address and the audience. 4.0.9 has the general
    // index, while 4.1.0 and 7.2.3 share the feed of 4.1. The versions 4.1 and 4.1.0-beta are not
    // three plain numbers and get neither address nor audience, but no version at all still gets
    // the general index.
    const std::vector<
        std::tuple<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>>
        cases = {
            {std::nullopt, "https://maker.test/widgets/index.json", std::nullopt},
            {"4.0.9", "https://maker.test/widgets/index.json", "widgets-index-v1"},
            {"4.1.0", "https://maker.test/widgets/feeds/4.1/index.json", "widgets-feed-4.1-v1"},
            {"7.2.3", "https://maker.test/widgets/feeds/4.1/index.json", "widgets-feed-4.1-v1"},
            {"4.1", std::nullopt, std::nullopt},
            {"4.1.0-beta", std::nullopt, std::nullopt},
        };
    for (const auto& [version, index, audience] : cases) {
        const auto label = version.value_or("none");
        EXPECT_EQ(WidgetUpdateFeedClient::indexURL(base, version), index) << label;
        // The base ends in a slash here and not above, yet the addresses must agree, without a
        // doubled slash.
        EXPECT_EQ(WidgetUpdateFeedClient::signatureURL(base + "/", version),
                  index ? std::optional(*index + ".sig") : std::nullopt)
            << label;
        if (version)
            EXPECT_EQ(WidgetUpdateFeedClient::feedAudience(*version), audience) << label;
    }
}

/// A feed key made for the run, and the maker's site serving both feeds.
class WidgetUpdateFeedFetchTest : public testing::Test {
protected:
    SigningKey feedKey;
    // Signs nothing. Its public key is well formed but does not belong to the feed.
    SigningKey otherKey;
    // Has to stand before the two servers, as members are initialised in the order of their
    // declaration and both servers take it.
    TestAuthority authority;
    HttpsServer site{authority, {"maker.test"}};
    HttpsServer foreign{authority, {"foreign.test"}};
    std::string key = Base64::encode(feedKey.publicKey());

    // Both names lead to local servers, with the test authority's certificate as the client's
    // root. The foreign server is reachable too, so a redirect to it fails by the client's own
    // rule and not for want of a route.
    WidgetUpdateFeedClient client(std::optional<std::string> feedKeyText) const {
        return WidgetUpdateFeedClient::live(
            "https://maker.test", std::nullopt, std::move(feedKeyText),
            {.caFile = authority.certificateFile(),
             .connectTo = {site.connectTo("maker.test"), foreign.connectTo("foreign.test")}},
            std::chrono::seconds(1));
    }

    void publish(const std::string& folder, const std::string& document, const std::string& signature) {
        site.reply(folder + "index.json", {.status = 200, .headers = {}, .body = document});
        site.reply(folder + "index.json.sig", {.status = 200, .headers = {}, .body = signature});
    }
    // Signs the document exactly as it is served. The newline after the signature relies on the
    // client's trimming.
    void publishSigned(const std::string& folder, const std::string& document) {
        publish(folder, document, Base64::encode(feedKey.sign(toBytes(document))) + "\n");
    }

    /// "feed" or the error's case name.
    static std::string outcome(const std::function<Task<WidgetUpdateFeed>()>& fetch) {
        // Other exceptions are not caught, so an error of an unexpected type fails the test
        // instead of passing as an outcome.
        try {
            (void)await(fetch());
            return "feed";
        } catch (const WidgetUpdateError& error) {
            return error.what();
        }
    }
    std::string plain(std::optional<std::string> feedKeyText) const {
        const auto fetcher = client(std::move(feedKeyText));
        return outcome(fetcher.fetchFeed);
    }
    std::string forVersion(const std::string& version) const {
        const auto fetcher = client(key);
        // The reference to `fetcher` holds because `outcome` awaits the task before it returns.
        return outcome([&] { return fetcher.feed(version, "https://maker.test"); });
    }
};

TEST_F(WidgetUpdateFeedFetchTest, TheSignatureCoversTheExactBytesUnderTheFeedKey) {
    const std::string document = feedText(R"("feedVersion":1)", entryText);
    publishSigned("/widgets/", document);
    const auto fetched = await(client(key).fetchFeed());
    EXPECT_EQ(fetched.widgets.size(), 1);
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].target, "/widgets/index.json");
    EXPECT_EQ(requests[1].target, "/widgets/index.json.sig");

    EXPECT_EQ(plain(std::nullopt), "untrustedFeed") << "no key set";
    EXPECT_EQ(plain(Base64::encode(otherKey.publicKey())), "untrustedFeed");
    // This key is no base64, while the next one decodes but has only 31 bytes. An unusable key
    // counts as an untrusted feed, not as a network error.
    EXPECT_EQ(plain("not base64"), "untrustedFeed");
    EXPECT_EQ(plain(Base64::encode(Bytes(31, 1))), "untrustedFeed");

    const std::string signature = Base64::encode(feedKey.sign(toBytes(document)));
    // In turn: a document longer by one space, a line break inside the signature, no signature,
    // only white space, a byte that is no base64, a signature of other bytes and a cut one. The
    // cut keeps 84 characters, which are whole base64 groups and decode to 63 bytes, so the text
    // is well formed and only the signature is too short.
    const std::vector<std::pair<std::string, std::string>> variants = {
        {document + " ", signature},
        {document, signature.substr(0, 40) + "\n" + signature.substr(40)},
        {document, ""},
        {document, "  \n"},
        {document, "\xFF" + signature},
        {document, Base64::encode(feedKey.sign(toBytes(document + "x")))},
        {document, signature.substr(0, 84)},
    };
    for (const auto& [served, signatureText] : variants) {
        publish("/widgets/", served, signatureText);
        EXPECT_EQ(plain(key), "untrustedFeed") << signatureText;
    }
    publish("/widgets/", document, " \t" + signature + "\r\n");
    EXPECT_EQ(plain(key), "feed") << "white space around the signature is trimmed";
    // Signed correctly, so the failure comes from reading the document.
    publishSigned("/widgets/", "not json");
    EXPECT_EQ(plain(key), "malformedFeed");
}

TEST_F(WidgetUpdateFeedFetchTest, EachAppLineAcceptsOnlyItsOwnFeed) {
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"4.0.9", "/widgets/", R"("feedVersion":1)", "feed"},
        {"4.0.9", "/widgets/", R"("feedVersion":1,"appLine":"4.1")", "malformedFeed"},
        {"4.0.9", "/widgets/", R"("feedVersion":2)", "malformedFeed"},
        {"4.1.0", "/widgets/feeds/4.1/", R"("feedVersion":2,"appLine":"4.1")", "feed"},
        {"7.2.3", "/widgets/feeds/4.1/", R"("feedVersion":2,"appLine":"4.1")", "feed"},
        {"4.1.0", "/widgets/feeds/4.1/", R"("feedVersion":2,"appLine":"4.1.0")", "malformedFeed"},
        {"4.1.0", "/widgets/feeds/4.1/", R"("feedVersion":1)", "malformedFeed"},
    };
    for (const auto& [version, folder, head, expected] : cases) {
        // Each document is signed correctly, so only its head can decide the outcome.
        publishSigned(folder, feedText(head, entryText));
        EXPECT_EQ(forVersion(version), expected) << version << " " << head;
    }
    const auto before = site.requests().size();
    EXPECT_EQ(forVersion("4.1"), "network");
    EXPECT_EQ(forVersion("4.1.0-beta"), "network");
    EXPECT_EQ(site.requests().size(), before) << "no address, no request";
}

TEST_F(WidgetUpdateFeedFetchTest, EachFileIsCappedStatusCheckedAndKeptWithinTheOrigin) {
    // A document of exactly the cap passes; one byte more is cut off at that byte.
    std::string document = feedText(R"("feedVersion":1)", entryText);
    // The empty field goes in before the closing brace, and the filling then goes between its two
    // quotes, two characters from the end. Inserting the limit less the current size brings the
    // document to exactly the limit.
    document.insert(document.size() - 1, R"(,"padding":")" + std::string() + "\"");
    document.insert(document.size() - 2,
                    std::string(WidgetUpdateFeedClient::sizeLimit - document.size(), 'p'));
    ASSERT_EQ(document.size(), WidgetUpdateFeedClient::sizeLimit);
    publishSigned("/widgets/", document);
    EXPECT_EQ(plain(key), "feed");
    // Signed anew afterwards, so the one extra byte is the only reason to fail.
    document.insert(document.size() - 2, "p");
    publishSigned("/widgets/", document);
    EXPECT_EQ(plain(key), "network");

    // This body has no end, so the fetch can finish only by breaking off.
    site.handle("/widgets/index.json", HttpsServer::endless());
    EXPECT_EQ(plain(key), "network");

    // 203 is refused too, although it is a success code.
    for (const int status : {203, 304, 404, 500}) {
        site.reply("/widgets/index.json", {.status = status, .headers = {}, .body = "{}"});
        const auto before = site.requests().size();
        EXPECT_EQ(plain(key), "network") << status;
        EXPECT_EQ(site.requests().size(), before + 1) << "a failed document asks for no signature";
    }

    const std::string good = feedText(R"("feedVersion":1)", entryText);
    // The document's redirect stays on the site, the signature's leaves it. The foreign server
    // holds the right signature, so following the redirect would give feed. That it sees no
    // connection shows that the client stops before connecting.
    site.reply("/widgets/index.json", HttpsServer::redirect(302, "/widgets/moved.json"));
    site.reply("/widgets/moved.json", {.status = 200, .headers = {}, .body = good});
    site.reply("/widgets/index.json.sig", HttpsServer::redirect(302, "https://foreign.test/index.json.sig"));
    foreign.reply("/index.json.sig",
                  {.status = 200, .headers = {}, .body = Base64::encode(feedKey.sign(toBytes(good)))});
    EXPECT_EQ(plain(key), "network");
    EXPECT_EQ(foreign.connections(), 0);
    site.reply("/widgets/index.json.sig",
               {.status = 200, .headers = {}, .body = Base64::encode(feedKey.sign(toBytes(good)))});
    EXPECT_EQ(plain(key), "feed") << "a redirect within the site is followed";

    // Promises 100 bytes, sends one and keeps the connection open, so the server does nothing that
    // would finish the fetch.
    site.handle("/widgets/index.json", [](HttpsServer::Exchange& exchange) {
        exchange.sendHead(200, {{"Content-Length", "100"}}) && exchange.send("{") && exchange.waitForClose();
    });
    EXPECT_EQ(plain(key), "network") << "a stalled document";
}

TEST_F(WidgetUpdateFeedFetchTest, TheLiveFeedReadsTheMakersSiteByTheInstallSourcesRule) {
    auto shared = Defaults::domain("group.pl.brindlemoss.Lyrewave");
    ASSERT_TRUE(shared);
    // The live client trusts only the system's authorities, so it never gets past the handshake here: what
    // counts is whether it connects at all.
    const std::string root = "https://127.0.0.1:" + std::to_string(site.port());
    // The number is how many connections the setting should cause. A bare origin is used with or
    // without its final slash, while a fragment, a query or a path keeps the client from
    // connecting.
    const std::pair<std::string, int> cases[] = {
        {root, 1}, {root + "/", 1}, {root + "/#top", 0}, {root + "/?a=b", 0}, {root + "/widgets", 0}};
    for (const auto& [setting, connections] : cases) {
        // Set before the live value is taken, so that each client works with the setting of its
        // own case.
        shared->set("makerSiteURL", setting);
        const int before = site.connections();
        EXPECT_EQ(outcome(WidgetUpdateFeedClientKey::liveValue().fetchFeed), "network") << setting;
        EXPECT_EQ(site.connections() - before, connections) << setting;
    }
}

TEST(WidgetUpdateFeedPlaceholderTest, FailsAtOnceWithoutAVersionedFetch) {
    const auto client = placeholderDependency<WidgetUpdateFeedClientKey>();
    // With no versioned fetch set, `feed` still has to fail with the feed's own error. Another
    // type of exception would not be caught below and would fail the test.
    EXPECT_FALSE(client.fetchFeedForVersion);
    try {
        (void)await(client.feed("4.1.0", "https://maker.test"));
        ADD_FAILURE() << "the placeholder fetched";
    } catch (const WidgetUpdateError& error) {
        EXPECT_EQ(error, WidgetUpdateError(WidgetUpdateError::Kind::network));
    }
}

} // namespace
} // namespace lyrewave::test
