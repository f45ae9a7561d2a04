#include "LyrewaveKit/Widget/PagePolicy/WidgetEgressPolicy.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetLoveGuard.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetMotionArtworkScheme.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetNavigationPolicy.h"
#include "tests/support/Browser/BrowserPage.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

using Decision = WidgetNavigationPolicy::Decision;

constexpr std::string_view loop = "0123456789abcdef0123456789abcdef.mp4";

TEST(WidgetNavigationPolicy, AllowsBlankPagesAndTheBundlesOwnFilesOnly) {
    const Path bundle = "/home/someone/Widgets/com.example.clock";
    const std::pair<std::optional<std::string_view>, Decision> cases[] = {
        {"ABOUT:BLANK", Decision::allow},
        {"about:srcdoc", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock/", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock/index.html?view=small#top", Decision::allow},
        {"file://localhost/home/someone/Widgets/com.example.clock/index.html", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock/sub/../index.html", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock/my%20page.html", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clockwork/index.html", Decision::cancel},
        {"file:///home/someone/Widgets/com.example.clock/../other/index.html", Decision::cancel},
        {"file:///home/someone/Widgets/com.example.clock/%2e%2e/other/index.html", Decision::cancel},
        {"file:///home/someone/Widgets/com.example.clock/%2E%2E%2Fother/index.html", Decision::cancel},
        // A ".." after an empty segment takes only that segment, as the browser resolves it.
        {"file:///home/someone/Widgets/com.example.other//../com.example.clock/index.html", Decision::cancel},
        {"file:///home/someone/Widgets/com.example.clock/sub//../index.html", Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock//../../com.example.clock/index.html",
         Decision::allow},
        {"file:///home/someone/Widgets/com.example.clock/bad%zzescape", Decision::cancel},
        {"file:///home/someone/Widgets/com.example.clock/nul%00.html", Decision::cancel},
        {"file://elsewhere/home/someone/Widgets/com.example.clock/index.html", Decision::cancel},
        {"file:/etc/passwd", Decision::cancel},
        {"https://example.com/", Decision::cancel},
        {"http://localhost/home/someone/Widgets/com.example.clock/", Decision::cancel},
        {"lyrewave://settings", Decision::cancel},
        {"index.html", Decision::cancel},
        {"", Decision::cancel},
        {std::nullopt, Decision::cancel},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(WidgetNavigationPolicy::decision(url, bundle), expected) << url.value_or("(none)");
}

TEST(WidgetNavigationPolicy, FollowsLinksInsideTheBundleAndRefusesThoseThatLeadOut) {
    namespace fs = std::filesystem;
    const Path bundle = scratchFolder() / "com.example.clock";
    const Path outside = scratchFolder() / "outside";
    fs::create_directories(bundle / "pages");
    fs::create_directories(outside);
    fs::create_symlink(outside, bundle / "out");
    fs::create_symlink(bundle / "pages", bundle / "in");
    fs::create_symlink("/etc/passwd", bundle / "passwd.html");
    fs::create_symlink("../outside", bundle / "up");
    const std::pair<std::string_view, Decision> cases[] = {
        {"index.html", Decision::allow},        {"pages/a.html", Decision::allow},
        {"in/a.html", Decision::allow},         {"out/secret.html", Decision::cancel},
        {"passwd.html", Decision::cancel},      {"up/secret.html", Decision::cancel},
        {"in/../out/a.html", Decision::cancel},
    };
    for (const auto& [relative, expected] : cases) {
        const std::string url = "file://" + (bundle / std::string(relative)).string();
        EXPECT_EQ(WidgetNavigationPolicy::decision(url, bundle), expected) << relative;
    }
    // Reached through a link to the bundle itself, the bundle's own files stay allowed.
    fs::create_symlink(bundle, scratchFolder() / "alias");
    EXPECT_EQ(WidgetNavigationPolicy::decision("file://" + (scratchFolder() / "alias/index.html").string(),
                                               scratchFolder() / "alias"),
              Decision::allow);
}

TEST(WidgetMotionArtworkScheme, ReadsOnlyPlainMotionURLsJudgedAsWritten) {
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"lyrewave-media://motion/0123456789abcdef0123456789abcdef.mp4", loop},
        {"LYREWAVE-MEDIA://MOTION/0123456789abcdef0123456789abcdef.mp4", loop},
        {"lyrewave-media://motion/0123456789ABCDEF0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://motion/%30123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://motion/0123456789abcdef0123456789abcdef.mp4?t=1", std::nullopt},
        {"lyrewave-media://motion/0123456789abcdef0123456789abcdef.mp4?", std::nullopt},
        {"lyrewave-media://motion/0123456789abcdef0123456789abcdef.mp4#start", std::nullopt},
        {"lyrewave-media://motion:8080/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://user@motion/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://user:secret@motion/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://still/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media:/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"lyrewave-media://motion/loops/0123456789abcdef0123456789abcdef.mp4", std::nullopt},
        {"file:///0123456789abcdef0123456789abcdef.mp4", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(WidgetMotionArtworkScheme::loopID(url), expected) << url;
    EXPECT_EQ(WidgetMotionArtworkScheme::loopID(std::nullopt), std::nullopt);

    EXPECT_EQ(WidgetMotionArtworkScheme::url(loop), "lyrewave-media://motion/" + std::string(loop));
    EXPECT_EQ(WidgetMotionArtworkScheme::url("0123456789abcdef0123456789abcdef.mov"), std::nullopt);
    EXPECT_EQ(WidgetMotionArtworkScheme::url("0123456789abcdef0123456789abcde.mp4"), std::nullopt);
    EXPECT_EQ(WidgetMotionArtworkScheme::loopID(*WidgetMotionArtworkScheme::url(loop)), loop);
}

TEST(WidgetMotionArtwork, NeedsSupportArtworkPermissionNoOptOutAndAValidLoop) {
    WidgetManifest manifest;
    manifest.supportsMotionArtwork = true;
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, false, loop), std::nullopt) << "no permissions";
    manifest.permissions = {WidgetPermission::lastFm, WidgetPermission::artwork};
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, false, loop),
              "lyrewave-media://motion/" + std::string(loop));
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, true, loop), std::nullopt);
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, false, std::nullopt), std::nullopt);
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, false, "../secret.mp4"), std::nullopt);
    manifest.supportsMotionArtwork = false;
    EXPECT_EQ(WidgetMotionArtwork::sourceURL(manifest, false, loop), std::nullopt);
}

TEST(WidgetLoveGuard, BlocksOnlyALoveForThePlayingAdvertisement) {
    const XPCTrack advertisement{.title = "Spotify Premium", .artist = "Spotify", .isAdvertisement = true};
    const XPCTrack song{.title = "Spotify Premium", .artist = "Spotify"};
    EXPECT_TRUE(WidgetLoveGuard::blocksLove("SPOTIFY PREMIUM", "spotify", advertisement));
    EXPECT_FALSE(WidgetLoveGuard::blocksLove("Spotify Premium", "Someone Else", advertisement));
    EXPECT_FALSE(WidgetLoveGuard::blocksLove("Another Song", "Spotify", advertisement));
    EXPECT_FALSE(WidgetLoveGuard::blocksLove("Spotify Premium", "Spotify", song));
    EXPECT_FALSE(WidgetLoveGuard::blocksLove("Spotify Premium", "Spotify", std::nullopt));
}

TEST(WidgetEgressGate, RefusesEveryWidgetWithoutTheBlockList) {
    EXPECT_EQ(WidgetEgressGate::decision(true), WidgetEgressGate::Decision(WidgetEgressGate::Load{}));
    const auto refusal = WidgetEgressGate::decision(false);
    ASSERT_TRUE(std::holds_alternative<WidgetEgressGate::Refuse>(refusal));
    EXPECT_EQ(
        std::get<WidgetEgressGate::Refuse>(refusal).message,
        "the widget egress block list did not compile, so a widget web view would run with NO restriction on "
        "fetch, XHR, WebSocket or <img src> — refusing to load any widget rather than rendering them "
        "unprotected");
}

class WidgetNavigationPolicyInPage : public BrowserTest {};

TEST_F(WidgetNavigationPolicyInPage, AllowsAFileAddressOnlyWhereTheBrowserResolvesItInsideTheBundle) {
    const std::string bundle = "/home/someone/Widgets/com.example.clock";
    const std::string_view paths[] = {
        "/sub/../index.html",
        "/../com.example.clock/index.html",
        "/%2e%2e/other/index.html",
        "/sub//../index.html",
        "//../../com.example.clock/a.html",
        "/a/b//..//../../other/x",
        "/./a/%2E/b/.././c.html",
        "/a//..//..",
        "/.../index.html",
    };
    for (const std::string_view path : paths) {
        const std::string url = "file://" + bundle + std::string(path);
        // Where the browser goes, decoded as a file's path is.
        const auto resolved = page().evaluate("decodeURIComponent(new URL('" + url + "').pathname)");
        ASSERT_TRUE(resolved && resolved->getIf<std::string>()) << url;
        std::string target = *resolved->getIf<std::string>();
        for (std::size_t doubled; (doubled = target.find("//")) != std::string::npos;)
            target.erase(doubled, 1);
        const bool isInside = target == bundle || target == bundle + "/" || target.starts_with(bundle + "/");
        EXPECT_EQ(WidgetNavigationPolicy::decision(url, bundle),
                  isInside ? Decision::allow : Decision::cancel)
            << url << " resolves to " << target;
    }
}

class WidgetEgressPolicyInPage : public BrowserTest {};

TEST_F(WidgetEgressPolicyInPage, TheRuleListIsCompactJSONOfTheThreePatternsInOrder) {
    const std::string list = WidgetEgressPolicy::ruleListJSON();
    EXPECT_EQ(list.find(' '), std::string::npos);
    const Json rule = [](std::string_view filter) {
        return Json(Json::Object{{"trigger", Json::Object{{"url-filter", filter}}},
                                 {"action", Json::Object{{"type", "block"}}}});
    }("https?://.*");
    const Json parsed = page().evaluate("JSON.parse(" + std::string(R"(')") + list + "')").value();
    ASSERT_EQ(parsed.getIf<Json::Array>()->size(), 3U);
    EXPECT_EQ(parsed.getIf<Json::Array>()->at(0), rule);
    EXPECT_EQ(*parsed.getIf<Json::Array>()->at(1).find("trigger")->find("url-filter"), Json("wss?://.*"));
    EXPECT_EQ(*parsed.getIf<Json::Array>()->at(2).find("trigger")->find("url-filter"), Json("ftps?://.*"));
    EXPECT_EQ(Json::parse(asBytes(list)), parsed);
    // What the patterns match, as the content filter reads them: regular expressions over the whole URL.
    EXPECT_EQ(
        page().evaluate(
            "['https://a.example/x', 'http://b', 'wss://c/socket', 'ws://d', 'ftp://e', 'ftps://f', "
            "'file:///g', "
            "'about:blank', 'lyrewave-media://motion/x'].map(u => " +
            std::string(
                R"(['https?://.*', 'wss?://.*', 'ftps?://.*'].some(p => new RegExp('^' + p).test(u))))")),
        Json(Json::Array{true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(WidgetEgressPolicy::ruleListIdentifier, "lyrewave-widget-egress-block");
}

} // namespace
} // namespace lyrewave::test
