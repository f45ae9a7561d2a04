/*
 * Version texts are parsed and ordered here, then used to decide whether an app meets a widget's
 * minimum. Widget versions and app versions must have three parts, while a minimum may be shorter
 * and is completed with zeros. The app version is held once for the whole process, so the test
 * that sets it also clears it. The last tests read a host app's version from its Info.plist and
 * tell a manifest that uses newer features from a broken one.
 */
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Package/WidgetVersion.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <thread>

namespace lyrewave::test {
namespace {

namespace Compatibility = WidgetAppCompatibility;

TEST(WidgetVersion, ParsesOnlyThreeRunsOfAsciiDigits) {
    // Leading zeros are accepted and dropped, so "01.002.0003" equals 1.2.3. A part may go up to
    // INT64_MAX; one more is refused instead of wrapping round. Digits from other scripts are not
    // accepted.
    const std::pair<std::string_view, std::optional<WidgetVersion>> cases[] = {
        {"1.2.3", WidgetVersion{1, 2, 3}},
        {"01.002.0003", WidgetVersion{1, 2, 3}},
        {"9223372036854775807.0.0", WidgetVersion{INT64_MAX, 0, 0}},
        {"9223372036854775808.0.0", std::nullopt},
        {"1", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1..3", std::nullopt},
        {".1.2", std::nullopt},
        {"1.2.", std::nullopt},
        {"-1.2.3", std::nullopt},
        {"+1.2.3", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {"1.2.3-rc1", std::nullopt},
        {"v1.2.3", std::nullopt},
        {"\xEF\xBC\x91.2.3", std::nullopt}, // a fullwidth digit one
        {"\xD9\xA1.2.3", std::nullopt},     // an Arabic-Indic one
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WidgetVersion::parse(text), expected) << text;
    EXPECT_EQ(WidgetVersion::parse("01.002.0")->description(), "1.2.0");
}

TEST(WidgetVersion, OrdersNumericallyAndIsNewerOnlyForTwoVersions) {
    EXPECT_GT(*WidgetVersion::parse("2.0.0"), *WidgetVersion::parse("1.99.99"));
    // Parts compare as numbers: as text, "1.10.0" would sort before "1.9.0".
    EXPECT_GT(*WidgetVersion::parse("1.10.0"), *WidgetVersion::parse("1.9.0"));
    EXPECT_EQ(*WidgetVersion::parse("1.02.0"), *WidgetVersion::parse("1.2.0"));
    EXPECT_TRUE(WidgetVersion::isNewer("1.10.0", "1.9.9"));
    EXPECT_FALSE(WidgetVersion::isNewer("1.2.0", "1.2.0"));
    // An unreadable version on either side gives false, so it can never be reported as newer or as
    // outdated.
    EXPECT_FALSE(WidgetVersion::isNewer("2.0", "1.0.0"));
    EXPECT_FALSE(WidgetVersion::isNewer("2.0.0", "x"));
}

TEST(WidgetAppCompatibility, CompletesShortMinimumsButReadsAppVersionsStrictly) {
    // Normalising appends the missing parts but keeps the digits as written, so "04.1" becomes
    // "04.1.0", and returns unreadable text unchanged. The canonical form also drops leading zeros
    // and gives nullopt for text it cannot read.
    EXPECT_EQ(Compatibility::normalizedVersion("4"), "4.0.0");
    EXPECT_EQ(Compatibility::normalizedVersion("04.1"), "04.1.0");
    EXPECT_EQ(Compatibility::normalizedVersion("4.x"), "4.x");
    EXPECT_EQ(Compatibility::normalizedVersion("4.1.0.0"), "4.1.0.0");
    EXPECT_EQ(Compatibility::canonicalVersionString("04.01"), "4.1.0");
    EXPECT_EQ(Compatibility::canonicalVersionString("4. 1"), std::nullopt);
    // The minimum comes first and the app version second. A minimum of "4.1" is completed to
    // 4.1.0, but an app version of "4.1" is not completed and therefore fails.
    EXPECT_TRUE(Compatibility::isSatisfied("4.1", "4.1.0"));
    EXPECT_FALSE(Compatibility::isSatisfied("4.1", "4.1"));
    EXPECT_FALSE(Compatibility::isSatisfied("4.2", "4.1.9"));

    // Without a minimum nothing is unmet, whatever the app version says. Otherwise the minimum is
    // returned as written, "4.1" and not "4.1.0", including when either side cannot be read.
    EXPECT_EQ(Compatibility::unmetMinimum(std::nullopt, "not a version"), std::nullopt);
    EXPECT_EQ(Compatibility::unmetMinimum("4.1", "4.0.9"), "4.1");
    EXPECT_EQ(Compatibility::unmetMinimum("4.x", "9.0.0"), "4.x");
    EXPECT_EQ(Compatibility::unmetMinimum("4.1", "4.1"), "4.1");
    EXPECT_EQ(Compatibility::unmetMinimum("4.1", "4.1.0"), std::nullopt);
}

TEST(WidgetAppCompatibility, KeepsOneAppVersionForTheProcess) {
    // Holds only while no earlier test in the process has left a version behind.
    EXPECT_EQ(Compatibility::appVersion(), std::nullopt);
    // Setting the version on another thread shows that it is not kept per thread; join() makes
    // sure it is set before it is read.
    std::thread([] { Compatibility::setAppVersion("4.2.0"); }).join();
    EXPECT_EQ(Compatibility::appVersion(), "4.2.0");
    // Restores the unset state for whatever runs next in the same process.
    Compatibility::setAppVersion(std::nullopt);
}

TEST(WidgetAppCompatibility, ReadsTheVersionOfTheAppThatHoldsTheHelper) {
    const Path root = scratchFolder();
    // Writes a minimal Info.plist for the bundle folder and returns its Contents path, from which
    // the helper paths below are built. Those helpers are never created on disk.
    const auto app = [&](const std::string& folder, std::string_view identifier, std::string_view version) {
        writeFile(root / folder / "Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>" +
                      std::string(identifier) + "</string><key>CFBundleShortVersionString</key><string>" +
                      std::string(version) + "</string></dict></plist>");
        return root / folder / "Contents";
    };
    const Path contents = app("Lyre wave.app", "pl.brindlemoss.Lyrewave", "4.1");
    EXPECT_EQ(Compatibility::hostAppVersion(contents / "Helpers/Tool.app", "pl.brindlemoss.Lyrewave"),
              "4.1.0");
    // A "." step and a trailing slash do not affect the result, so the path is tidied before its
    // parts are compared.
    EXPECT_EQ(Compatibility::hostAppVersion(contents / "Helpers/./Tool.app/", "pl.brindlemoss.Lyrewave"),
              "4.1.0");
    // The identifier must match in letter case, and so must the Helpers folder and the .app ending
    // in the cases below.
    EXPECT_EQ(Compatibility::hostAppVersion(contents / "Helpers/Tool.app", "pl.brindlemoss.lyrewave"),
              std::nullopt);
    EXPECT_EQ(Compatibility::hostAppVersion(contents / "Library/Tool.app", "pl.brindlemoss.Lyrewave"),
              std::nullopt);
    EXPECT_EQ(Compatibility::hostAppVersion(contents / "helpers/Tool.app", "pl.brindlemoss.Lyrewave"),
              std::nullopt);
    const Path upper = app("Other.APP", "pl.brindlemoss.Lyrewave", "4.1");
    EXPECT_EQ(Compatibility::hostAppVersion(upper / "Helpers/Tool.app", "pl.brindlemoss.Lyrewave"),
              std::nullopt);
    // "4.1-beta" cannot be completed to three numeric parts, so the host has no usable version.
    const Path odd = app("Odd.app", "pl.brindlemoss.Lyrewave", "4.1-beta");
    EXPECT_EQ(Compatibility::hostAppVersion(odd / "Helpers/Tool.app", "pl.brindlemoss.Lyrewave"),
              std::nullopt);
    // The zero in "4.01" survives because the version is completed, not brought into canonical
    // form.
    const Path zeros = app("Zeros.app", "pl.brindlemoss.Lyrewave", "4.01");
    EXPECT_EQ(Compatibility::hostAppVersion(zeros / "Helpers/Tool.app", "pl.brindlemoss.Lyrewave"), "4.01.0");
}

TEST(WidgetAppCompatibility, TellsAManifestOfANewerBuildFromABrokenOne) {
    // The text must hold a JSON object, since the pointer from getIf is dereferenced directly. The
    // object is returned by value because the parsed document is a temporary.
    const auto object = [](std::string_view text) {
        return *Json::parse(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                    .getIf<Json::Object>();
    };
    // Leaves out the required entry key on purpose, so that a row without it is broken for a
    // reason a newer app would not cure.
    const std::string base = R"("manifestVersion":1,"id":"clock","name":"Clock","version":"1.0.0",)"
                             R"("defaultSize":{"width":100,"height":100})";
    // A manifest counts as newer if its unknown values are the sole obstacle. "teleport" with an
    // entry gives true, but without one gives false. An unknown setting type "dial" is a newer
    // feature, while the number 7 is the wrong kind and so a fault. "Artwork" with a capital is
    // treated as an unknown value too.
    const std::pair<std::string, bool> cases[] = {
        {"{" + base + R"(,"entry":"index.html","permissions":["artwork","teleport"]})", true},
        {"{" + base + R"(,"permissions":["artwork","teleport"]})", false},
        {"{" + base + R"(,"permissions":["artwork"]})", false},
        {"{" + base + R"(,"entry":"i.html","settings":{"schema":[{"id":"a","type":"dial","label":"A"}]}})",
         true},
        {"{" + base + R"(,"entry":"i.html","settings":{"schema":[{"id":"a","type":7,"label":"A"}]}})", false},
        {"{" + base + R"(,"entry":"i.html","permissions":["Artwork"]})", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Compatibility::usesNewerManifestFeatures(object(text)), expected) << text;
    EXPECT_EQ(Compatibility::minimumAppVersion(object(R"({"minLyrewaveVersion":4})")), std::nullopt);
    EXPECT_EQ(Compatibility::name(object(R"({"name":"Clock"})")), "Clock");

    // Nested far deeper than any parsed document, as a program could build it: refused, not copied.
    Json deep = Json::Array();
    // Each turn wraps the previous value in one more array, ending 1001 arrays deep. Moving the
    // value avoids copying the growing nest on each turn.
    for (int level = 0; level < 1000; ++level) {
        Json::Array wrapper;
        wrapper.push_back(std::move(deep));
        deep = Json(std::move(wrapper));
    }
    // Without the deep value this manifest would give true, like the first row of the table, so
    // the false below is down to the nesting alone.
    Json::Object manifest = object("{" + base + R"(,"entry":"i.html","permissions":["teleport"]})");
    manifest.insert_or_assign("extra", std::move(deep));
    EXPECT_FALSE(Compatibility::usesNewerManifestFeatures(manifest));
}

} // namespace
} // namespace lyrewave::test
