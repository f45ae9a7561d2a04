/*
 * Pins how WebURL splits, normalises and refuses text, and how resolve and withQuery derive
 * further URLs from a parsed one. All three operations give an empty result on refusal, so a base
 * is asserted before anything is derived from it. Deriving leaves the base unchanged.
 */
#include "Platform/Http/WebURL.h"

#include <gtest/gtest.h>

namespace lyrewave {
namespace {

TEST(WebURL, SplitsAsTheTransferWill) {
    // Scheme and host come out in lower case with the host's escape decoded: %41 is A, so
    // Ex%41mple.TEST gives example.test. Path and query keep their escapes.
    const auto url = WebURL::parse("HTTPS://User:pw@Ex%41mple.TEST:8443/a%20b/c?x=1&y=%2F#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "example.test");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->user(), "User");
    EXPECT_EQ(url->password(), "pw");
    EXPECT_EQ(url->path(), "/a%20b/c");
    EXPECT_EQ(url->query(), "x=1&y=%2F");

    const auto plain = WebURL::parse("https://a%2Eb/");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host(), "a.b");
    // Only a port written in the text shows in port(); effectivePort() falls back to the scheme's
    // default, and lyrewave has none.
    EXPECT_EQ(plain->port(), std::nullopt);
    EXPECT_EQ(plain->effectivePort(), 443);
    EXPECT_EQ(WebURL::parse("http://a.test")->effectivePort(), 80);
    EXPECT_EQ(WebURL::parse("lyrewave://listenbrainz-auth?code=1")->effectivePort(), std::nullopt);
}

TEST(WebURL, RefusesWhatIsNoAbsoluteURL) {
    for (const std::string_view text : {"", "   ", "/relative/path", "no scheme", "https://", "https://a b/"})
        EXPECT_FALSE(WebURL::parse(text)) << text;
}

TEST(WebURL, GivesNoURLWhoseOwnTextLeavesItsHostEmpty) {
    // The parser alone would take the first path segment for the host.
    for (const std::string_view text :
         {"https:///a", "https:////a", "https:/a", "lyrewave:///x", "https://@/a"})
        EXPECT_FALSE(WebURL::parse(text)) << text;
    const auto base = WebURL::parse("https://a.test/dir/page");
    ASSERT_TRUE(base);
    // The base does not lend its host here: `///b/x` becomes neither a path on a.test nor the host
    // b.
    for (const std::string_view reference : {"///b/x", "https:///b/x", "https:/b/x", "//"})
        EXPECT_FALSE(base->resolve(reference)) << reference;
    EXPECT_EQ(WebURL::parse("lyrewave://listenbrainz-auth?code=1")->host(), "listenbrainz-auth");
}

TEST(WebURL, ResolvesReferencesAndReplacesTheQuery) {
    const auto base = WebURL::parse("https://a.test/dir/page?old=1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->resolve("other")->text(), "https://a.test/dir/other");
    EXPECT_EQ(base->resolve("/root?q")->text(), "https://a.test/root?q");
    EXPECT_EQ(base->resolve("//b.test/x")->text(), "https://b.test/x");
    EXPECT_EQ(base->resolve("http://c.test/")->text(), "http://c.test/");
    EXPECT_EQ(base->withQuery("api_key=k&format=json")->text(),
              "https://a.test/dir/page?api_key=k&format=json");
    EXPECT_EQ(base->text(), "https://a.test/dir/page?old=1");
    // The escapes stay as the caller wrote them, and a query that would read otherwise is none.
    EXPECT_EQ(base->withQuery("name=%C3%A9%2B&x=%2f")->query(), "name=%C3%A9%2B&x=%2f");
    EXPECT_EQ(WebURL::parse("https://a.test/p#top")->withQuery("q=%C3%A9")->text(),
              "https://a.test/p?q=%C3%A9#top");
    // An empty query takes the question mark away too.
    EXPECT_EQ(base->withQuery("")->text(), "https://a.test/dir/page");
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length, so the last query arrives as three bytes instead of
    // ending at its null byte.
    for (const std::string_view query : {"a#b"sv, "a b"sv, "a\0b"sv})
        EXPECT_FALSE(base->withQuery(query)) << query;
}

} // namespace
} // namespace lyrewave
