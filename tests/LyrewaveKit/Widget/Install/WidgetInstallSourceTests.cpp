#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"
#include "Platform/Defaults/Defaults.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

constexpr std::string_view base = "https://maker.test";

TEST(WidgetInstallSourceTest, SlugsAreLowerCaseLettersDigitsAndInnerHyphens) {
    for (const std::string slug : {"a", "7", "clock", "a--b", "now-playing-2"})
        EXPECT_TRUE(WidgetInstallSource::isValidSlug(slug)) << slug;
    for (const std::string& slug : std::vector<std::string>{"",
                                                            "Clock",
                                                            "-clock",
                                                            "clock-",
                                                            "clock_2",
                                                            "clock\n",
                                                            "clock/x",
                                                            "..",
                                                            "cl\xc3\xb6"
                                                            "ck",
                                                            {"clock\0x", 7}})
        EXPECT_FALSE(WidgetInstallSource::isValidSlug(slug)) << slug;
}

TEST(WidgetInstallSourceTest, DownloadAddressesOfTheLatestPackageAndOfOneRelease) {
    using Request = std::optional<WidgetInstallRequest>;
    EXPECT_EQ(WidgetInstallSource::request("clock", base),
              Request({"clock", "https://maker.test/widgets/clock/clock.lyrpak.zip", "maker.test"}));
    EXPECT_EQ(WidgetInstallSource::request("clock", "https://maker.test:8443/"),
              Request({"clock", "https://maker.test:8443/widgets/clock/clock.lyrpak.zip", "maker.test"}));
    EXPECT_EQ(WidgetInstallSource::request("clock", "https://maker.test/mirror"),
              Request({"clock", "https://maker.test/mirror/widgets/clock/clock.lyrpak.zip", "maker.test"}));
    EXPECT_EQ(WidgetInstallSource::request("clock", "file:///srv/site/"),
              Request({"clock", "file:///srv/site/widgets/clock/clock.lyrpak.zip", ""}))
        << "a base without a host still gives a request";
    EXPECT_EQ(WidgetInstallSource::request("Clock", base), std::nullopt);

    EXPECT_EQ(
        WidgetInstallSource::releaseRequest("clock", "1.2.3", base),
        Request({"clock", "https://maker.test/widgets/releases/clock/1.2.3/clock.lyrpak.zip", "maker.test"}));
    for (const std::string version : {"1.2", "01.2.3", "1.2.3.4", "v1.2.3", "1.2.3 ", ""})
        EXPECT_EQ(WidgetInstallSource::releaseRequest("clock", version, base), std::nullopt) << version;
    EXPECT_EQ(WidgetInstallSource::releaseRequest("clock-", "1.2.3", base), std::nullopt);
}

TEST(WidgetInstallSourceTest, InstallLinksGiveTheFirstWidgetItemAsSlug) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"lyrewave://install-widget?widget=clock", "clock"},
        {"lyrewave://install-widget?widget=a", "a"},
        {"lyrewave://install-widget?widget=a--b", "a--b"},
        {"lyrewave://install-widget?ref=x&widget=clock&widget=other", "clock"},
        {"lyrewave://install-widget/extra/path?widget=clock#top", "clock"},
        {"lyrewave://user:secret@install-widget:99?widget=clock", "clock"},
        {"lyrewave://install-widget?widget=cl%6Fck", "clock"},
        {"lyrewave://install-widget?widget=Clock", std::nullopt},
        {"lyrewave://install-widget?widget=-clock", std::nullopt},
        {"lyrewave://install-widget?widget=clock-", std::nullopt},
        {"lyrewave://install-widget?widget=clock_2", std::nullopt},
        {"lyrewave://install-widget?widget=", std::nullopt},
        {"lyrewave://install-widget?widget", std::nullopt},
        {"lyrewave://install-widget?widget=clock%0A", std::nullopt},
        {"lyrewave://install-widget?widget=..%2F..%2Fetc", std::nullopt},
        {"lyrewave://install-widget?widget=clock%", std::nullopt},
        {"lyrewave://install-widget?widget=%FF", std::nullopt},
        {"lyrewave://install-widget?widget=clock x", std::nullopt},
        {"lyrewave://install-widget", std::nullopt},
        {"lyrewave://install-widget?", std::nullopt},
        {"lyrewave://install-widgets?widget=clock", std::nullopt},
        {"lyrewave://INSTALL-WIDGET?widget=clock", std::nullopt},
        {"LYREWAVE://install-widget?widget=clock", std::nullopt},
        {"lyrewave:install-widget?widget=clock", std::nullopt},
        {"https://install-widget?widget=clock", std::nullopt},
        {"lyrewave://install-widget-release?widget=clock&version=1.2.3", std::nullopt},
    };
    for (const auto& [link, slug] : cases) {
        const auto request = WidgetInstallSource::parseInstallLink(link, base);
        EXPECT_EQ(request ? std::optional(request->slug) : std::nullopt, slug) << link;
        if (request)
            EXPECT_EQ(request, WidgetInstallSource::request(*slug, base));
    }
}

TEST(WidgetInstallSourceTest, ReleaseLinksAreStrict) {
    const auto expected = WidgetInstallSource::releaseRequest("clock", "1.2.3", base);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->downloadURL, "https://maker.test/widgets/releases/clock/1.2.3/clock.lyrpak.zip");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"lyrewave://install-widget-release?widget=clock&version=1.2.3", true},
        {"lyrewave://install-widget-release?version=1.2.3&widget=clock", true},
        {"lyrewave://install-widget-release?widget=clock&version=1.2", false},
        {"lyrewave://install-widget-release?widget=clock&version=1.02.3", false},
        {"lyrewave://install-widget-release?widget=clock&version=v1.2.3", false},
        {"lyrewave://install-widget-release?widget=clock&version=1.2.3&ref=x", false},
        {"lyrewave://install-widget-release?widget=clock&widget=clock", false},
        {"lyrewave://install-widget-release?widget=clock&Version=1.2.3", false},
        {"lyrewave://install-widget-release?widget=clock&version", false},
        {"lyrewave://install-widget-release/?widget=clock&version=1.2.3", false},
        {"lyrewave://install-widget-release?widget=clock&version=1.2.3#", false},
        {"lyrewave://install-widget-release:443?widget=clock&version=1.2.3", false},
        {"lyrewave://me@install-widget-release?widget=clock&version=1.2.3", false},
        {"lyrewave://:pw@install-widget-release?widget=clock&version=1.2.3", false},
        {"lyrewave://install-widget-release?widget=Clock&version=1.2.3", false},
        {"lyrewave://install-widget?widget=clock&version=1.2.3", false},
    };
    for (const auto& [link, accepted] : cases)
        EXPECT_EQ(WidgetInstallSource::parseReleaseLink(link, base), accepted ? expected : std::nullopt)
            << link;
}

TEST(WidgetInstallSourceTest, TheSiteIsTheSettingWhenItIsAnHttpsRoot) {
    auto shared = Defaults::domain("group.pl.brindlemoss.Lyrewave");
    ASSERT_TRUE(shared);
    shared->set("makerSiteURL", std::string("https://maker.test"));
    EXPECT_EQ(WidgetInstallSource::site(), "https://maker.test");
    shared->set("makerSiteURL", std::string("https://other.test"));
    EXPECT_EQ(WidgetInstallSource::site(), "https://maker.test") << "read once";

    EXPECT_EQ(WidgetInstallSource::galleryURL("4.0.9"), "https://maker.test/widgets");
    EXPECT_EQ(WidgetInstallSource::galleryURL("4.1"), "https://maker.test/widgets");
    EXPECT_EQ(WidgetInstallSource::galleryURL("nonsense"), "https://maker.test/widgets");
    for (const std::string version : {"4.1.0", "4.2.0", "5.0.0"})
        EXPECT_EQ(WidgetInstallSource::galleryURL(version), "https://maker.test/widgets/4.1") << version;
}

TEST(WidgetInstallSourceTest, AnUnsetOrUnfitSettingKeepsTheSiteOffTheNetwork) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "https://lyrewave.invalid"},
        {"https://maker.test:8443", "https://maker.test:8443"},
        {"https://maker.test/", "https://maker.test/"},
        {"http://maker.test", "https://lyrewave.invalid"},
        {"https://maker.test/widgets", "https://lyrewave.invalid"},
        {"https://maker.test/?a=b", "https://lyrewave.invalid"},
        {"https://maker.test/#top", "https://lyrewave.invalid"},
        {"https:///", "https://lyrewave.invalid"},
        {"maker.test", "https://lyrewave.invalid"},
    };
    for (const auto& [setting, site] : cases)
        EXPECT_EQ(WidgetInstallSource::siteFrom(setting), site) << setting.value_or("unset");
}

} // namespace
} // namespace lyrewave::test
