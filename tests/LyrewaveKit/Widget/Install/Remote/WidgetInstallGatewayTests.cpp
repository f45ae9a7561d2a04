/*
 * Runs a live install gateway against an in-memory trust store and compares results as short
 * strings. Each test writes a bundle folder to scratch space, signs it where the case needs a
 * signature, and passes it to validation, installation or manifest lookup. Signing follows writing
 * because it works on a finished folder. Errors are reduced to their case names, so the detailed
 * reason for a failed install is checked through the log.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallGateway.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Dependencies/Dependencies.h"
#include "SignedBundles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <functional>

namespace lyrewave::test {
namespace {

/// "ok" or the install error's case name; any other error fails the test.
std::string outcome(const std::function<void()>& step) {
    try {
        step();
        return "ok";
    } catch (const WidgetInstallError& error) {
        return error.what();
    }
}

class WidgetInstallGatewayTest : public testing::Test {
protected:
    // Declared before the gateway because members are initialised in order: the override is in
    // force by the time the gateway is built.
    DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory()};
    WidgetInstallGateway gateway = WidgetInstallGateway::live();
    AuthorKey author;
    AuthorKey other;

    Path bundle(const std::string& name, const std::string& extra,
                const std::map<std::string, std::string>& files = {{"index.html", "<p>"}}) {
        const Path folder = scratchFolder() / (name + ".lyrpak");
        writeBundle(folder, manifestText("com.example." + name, name, "1.0.0", extra), files);
        return folder;
    }
};

TEST_F(WidgetInstallGatewayTest, ValidationRefusalsBecomeUnsupportedVersionOrInvalidManifest) {
    const Path future = bundle("future", ",\"minLyrewaveVersion\":\"99.0.0\"");
    // Names a key in its manifest but is never passed to sign, which is enough for a refusal.
    const Path unsigned_ = bundle("unsigned", ",\"authorPublicKey\":\"" + author.publicKey() + "\"");
    const Path forged = bundle("forged", ",\"authorPublicKey\":\"" + author.publicKey() + "\"");
    // The manifest names the author's key while the signature comes from the other key.
    sign(forged, other);
    const Path fine = bundle("fine", ",\"authorPublicKey\":\"" + author.publicKey() + "\"");
    sign(fine, author);

    const std::vector<std::tuple<std::string, Path, std::optional<std::string>, std::string>> cases = {
        {"needs a newer app", future, "1.2.3", "unsupportedVersion(99.0.0)"},
        {"no app version enforces no minimum", future, std::nullopt, "ok"},
        {"a key without a signature", unsigned_, "1.2.3", "invalidManifest"},
        {"a signature by another key", forged, "1.2.3", "invalidManifest"},
        {"signed by its key", fine, "1.2.3", "ok"},
        {"no bundle at all", scratchFolder() / "absent.lyrpak", "1.2.3", "invalidManifest"},
    };
    // The same future bundle is refused for app version 1.2.3 and accepted when no version is set,
    // so the outcome depends on this setting as well as on the folder.
    for (const auto& [name, folder, appVersion, expected] : cases) {
        WidgetAppCompatibility::setAppVersion(appVersion);
        EXPECT_EQ(outcome([&] { (void)await(gateway.validate(folder)); }), expected) << name;
    }
    // The app version is static state that outlives the fixture, so it is cleared for the tests
    // that follow.
    WidgetAppCompatibility::setAppVersion(std::nullopt);
}

TEST_F(WidgetInstallGatewayTest, InstalledManifestIsNoneForAMissingOrBrokenWidget) {
    EXPECT_EQ(await(gateway.installedManifest("com.example.clock")), std::nullopt);
    await(gateway.install(bundle("clock", "")));
    const auto installed = await(gateway.installedManifest("com.example.clock"));
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->name, "clock");

    const Path widgets = WidgetPackageHandler::shared().widgetsDirectory();
    // Only the entry file goes; the widget's folder stays. The lookup still answers none, as it
    // does for an id that tries to climb out of the widgets folder, and neither case throws.
    std::filesystem::remove(widgets / "com.example.clock" / "index.html");
    EXPECT_EQ(await(gateway.installedManifest("com.example.clock")), std::nullopt);
    EXPECT_EQ(await(gateway.installedManifest("../escape")), std::nullopt);
}

TEST_F(WidgetInstallGatewayTest, AFailedInstallIsLoggedWithItsReasonThenReportedAsInstallFailed) {
    // The map given here replaces the default one, so the bundle has main.html and no index.html.
    const Path broken = bundle("broken", "", {{"main.html", "<p>"}});
    EXPECT_EQ(outcome([&] { await(gateway.install(broken)); }), "installFailed");
    EXPECT_TRUE(logged("install of " + broken.string() + " failed: Missing entry file: index.html"));
}

} // namespace
} // namespace lyrewave::test
