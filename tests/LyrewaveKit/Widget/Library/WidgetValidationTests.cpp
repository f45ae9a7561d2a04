/*
 * Bundles are written to a scratch folder, passed through the shared package handler, and judged
 * by the text and failure kind that come back. The helper validate() turns the awaited result or
 * the thrown exception into one Verdict, so accepted and refused bundles can share a table. The
 * fixture replaces the trust store with an in-memory one, so what counts as signed before is fixed
 * by the test. Later tests cover the minimum app version, links that lead out of a bundle, and the
 * mapping from exceptions to failure kinds.
 */
#include "LyrewaveKit/Widget/Library/WidgetLoadFailure.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Dependencies/Dependencies.h"
#include "SignedBundles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

struct Verdict {
    std::string text;
    // Empty exactly when validation succeeded, in which case text is "valid".
    std::optional<WidgetLoadFailure> failure;
};

// Waits for the asynchronous validation to finish. Leaving out appVersion means that a manifest's
// minimum app version is not enforced, so most cases can ignore it.
Verdict validate(const Path& bundle, std::optional<std::string> appVersion = std::nullopt) {
    try {
        (void)await(WidgetPackageHandler::shared().validate(bundle, std::move(appVersion)));
        return {"valid", std::nullopt};
    } catch (const std::exception& error) {
        // The failure has to be taken inside the handler, because std::current_exception() refers
        // to the caught exception only while it is being handled.
        return {error.what(), WidgetLoadFailure::of(std::current_exception())};
    }
}

class WidgetValidationTest : public testing::Test {
protected:
    // Starts with no pinned keys and with "signed.before" recorded as signed, which is what makes
    // the unsigned "downgrade" bundle below a refusal. As a member it is built before each test
    // body and destroyed after it.
    DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory({}, {"signed.before"})};
    Path root = scratchFolder();

    // The name becomes a folder under root, so bundles within one test need different names.
    // Passing {} for files leaves out the default index.html.
    Path bundle(const std::string& name, const std::string& manifest,
                std::map<std::string, std::string> files = {{"index.html", "<p>"}}) {
        writeBundle(root / name, manifest, files);
        return root / name;
    }
    // The extra text is spliced into the manifest as raw JSON, so it has to begin with a comma.
    Path withExtra(const std::string& name, const std::string& extra) {
        return bundle(name, manifestText("clock", "Clock", "1.0.0", extra));
    }
};

TEST_F(WidgetValidationTest, RefusesEachFaultWithItsOwnError) {
    using Kind = WidgetLoadFailure::Kind;
    writeFile(root / "file", "x");
    // The bundles are written while this array is initialised, before the loop starts. Rows
    // expecting "valid" carry Kind::damaged merely to fill the tuple. Several rows sit on a limit:
    // a side of 16384 passes and 16385 does not, equal minSize and maxSize pass, but a slider with
    // min 10 and max 10 is refused. One side too large is enough: minSize 100×300 fits the default
    // 320×200 in width but not in height. A preview file may be absent, yet its path may not climb
    // out.
    const std::tuple<Path, std::string, Kind> cases[] = {
        {root / "file", "The file is not a valid widget package", Kind::damaged},
        {root / "nothing", "The file is not a valid widget package", Kind::damaged},
        {bundle("empty", "{}", {}), "Invalid manifest: $.manifestVersion: is missing", Kind::damaged},
        {withExtra("v0", ",\"manifestVersion\":0"), "Unsupported manifest version: 0", Kind::damaged},
        {bundle("id", manifestText("a/b", "Clock", "1.0.0")),
         "Widget identifier is not a safe path component: a/b", Kind::damaged},
        {bundle("dots", manifestText("..", "Clock", "1.0.0")),
         "Widget identifier is not a safe path component: ..", Kind::damaged},
        {withExtra("climb", ",\"entry\":\"../x.html\""), "Widget entry path escapes the bundle: ../x.html",
         Kind::damaged},
        {withExtra("absolute", ",\"entry\":\"/x.html\""), "Widget entry path escapes the bundle: /x.html",
         Kind::damaged},
        {withExtra("missing", ",\"entry\":\"gone.html\""), "Missing entry file: gone.html", Kind::damaged},
        {withExtra("preview", ",\"preview\":\"../p.png\""), "Widget entry path escapes the bundle: ../p.png",
         Kind::damaged},
        {withExtra("absentPreview", ",\"preview\":\"p.png\",\"icon\":\"i.png\""), "valid", Kind::damaged},
        {withExtra("key", ",\"authorPublicKey\":\"abc\""),
         "The widget declares an author key but is not signed", Kind::untrusted},
        {bundle("downgrade", manifestText("signed.before", "Clock", "1.0.0")),
         "A signed version of signed.before is already installed; refusing an unsigned bundle",
         Kind::downgradeBlocked},
        {withExtra("big", ",\"defaultSize\":{\"width\":16385,\"height\":10}"),
         "The widget declares an unusable size: defaultSize 16385\u00D710 is outside 1\u202616384",
         Kind::invalidSize},
        {withExtra("most", ",\"defaultSize\":{\"width\":16384,\"height\":16384}"), "valid", Kind::damaged},
        {withExtra("order",
                   ",\"minSize\":{\"width\":400,\"height\":10},\"maxSize\":{\"width\":300,\"height\":500}"),
         "The widget declares an unusable size: minSize 400\u00D710 exceeds maxSize 300\u00D7500",
         Kind::invalidSize},
        {withExtra("smallDefault", ",\"minSize\":{\"width\":100,\"height\":300}"),
         "The widget declares an unusable size: minSize 100\u00D7300 exceeds defaultSize 320\u00D7200",
         Kind::invalidSize},
        {withExtra("equal",
                   ",\"minSize\":{\"width\":320,\"height\":200},\"maxSize\":{\"width\":320,\"height\":200}"),
         "valid", Kind::damaged},
        {withExtra("slider",
                   R"(,"settings":{"schema":[{"id":"s","type":"slider","label":"S","min":10,"max":10}]})"),
         "The widget declares an unusable setting: slider \"s\" has min 10.0 \u2265 max 10.0",
         Kind::invalidSettings},
        {withExtra("step", R"(,"settings":{"schema":[{"id":"s","type":"slider","label":"S","step":-0.25}]})"),
         "The widget declares an unusable setting: slider \"s\" has step -0.25 \u2264 0",
         Kind::invalidSettings},
        {withExtra("select",
                   R"(,"settings":{"schema":[{"id":"c","type":"select","label":"C","options":[]}]})"),
         "The widget declares an unusable setting: select \"c\" has no options", Kind::invalidSettings},
        {withExtra("text", R"(,"settings":{"schema":[{"id":"t","type":"text","label":"T"}]})"), "valid",
         Kind::damaged},
    };
    for (const auto& [folder, text, failure] : cases) {
        const Verdict verdict = validate(folder);
        EXPECT_EQ(verdict.text, text) << folder;
        // A bundle accepted by mistake has no failure to compare, but the text comparison above
        // already reports it.
        if (verdict.failure)
            EXPECT_EQ(verdict.failure->kind, failure) << folder;
    }
    // This call must come before the folder is created: an absent path is no package at all,
    // whereas an existing empty folder gets the more precise message about manifest.json.
    EXPECT_EQ(validate(root / "withoutManifest").text, "The file is not a valid widget package");
    fs::create_directories(root / "withoutManifest");
    EXPECT_EQ(validate(root / "withoutManifest").text, "The widget package is missing manifest.json");
}

TEST_F(WidgetValidationTest, EnforcesTheAppMinimumFromTheRawManifest) {
    // The JSON breaks off, so its minimum of 99.0 cannot be read and the parse error is reported
    // instead. Searching backwards from position 0 makes rfind a test for the prefix, leaving the
    // rest of the message open.
    const Path high = bundle("high", "{\"minLyrewaveVersion\":\"99.0\",\"broken\":");
    EXPECT_EQ(validate(high, "1.2.3").text.rfind("Invalid manifest", 0), 0u);
    // The short minimum "99" is completed to 99.0.0, and both the message and the failure carry
    // the completed form.
    const Path highValid = withExtra("highValid", ",\"minLyrewaveVersion\":\"99\"");
    const Verdict refused = validate(highValid, "1.2.3");
    EXPECT_EQ(refused.text, "The widget requires Lyrewave 99.0.0 or later");
    EXPECT_EQ(refused.failure, (WidgetLoadFailure{WidgetLoadFailure::Kind::requiresNewerApp, "99.0.0"}));
    // This is well-formed JSON that lacks the required keys. The minimum is read before the
    // manifest is decoded, so the user hears about the newer app and not about a missing key.
    const Path undecodable = bundle("undecodable", "{\"minLyrewaveVersion\":\"99.0.0\"}");
    EXPECT_EQ(validate(undecodable, "1.2.3").text, "The widget requires Lyrewave 99.0.0 or later");
    EXPECT_EQ(validate(highValid).text, "valid");
    // Emptying the log first ensures that the warning found below comes from the next validation.
    clearLog();
    EXPECT_EQ(validate(highValid, "1.2").text, "valid");
    EXPECT_TRUE(logged("App version 1.2 is not major.minor.patch; widget minimums are not enforced"));
    // The minimum is inclusive: app version 1.2.3 satisfies a minimum of 1.2.3.
    EXPECT_EQ(validate(withExtra("equal", ",\"minLyrewaveVersion\":\"1.2.3\""), "1.2.3").text, "valid");
    // "4.x" cannot be completed to a version, so the bundle still counts as needing a newer app,
    // but the failure has no version to name.
    const Verdict unreadable = validate(withExtra("odd", ",\"minLyrewaveVersion\":\"4.x\""), "1.2.3");
    EXPECT_EQ(unreadable.text,
              "The widget uses a manifest value this version of Lyrewave does not recognise");
    EXPECT_EQ(unreadable.failure,
              (WidgetLoadFailure{WidgetLoadFailure::Kind::requiresNewerApp, std::nullopt}));
    EXPECT_EQ(validate(withExtra("newer", ",\"permissions\":[\"teleport\"]")).text,
              "The widget uses a manifest value this version of Lyrewave does not recognise");
}

TEST_F(WidgetValidationTest, RefusesAnEntryThatALinkLeadsOutOfTheBundle) {
    // The targets really exist, so the refusals below cannot be due to a missing entry file. The
    // entry texts look harmless too; just following the link shows that they leave the bundle.
    writeFile(root / "elsewhere/dir/index.html", "<p>outside</p>");
    writeFile(root / "elsewhere/page.html", "<p>outside</p>");
    const Path linkedFolder = withExtra("linkedFolder", ",\"entry\":\"dir/index.html\"");
    fs::create_directory_symlink(root / "elsewhere/dir", linkedFolder / "dir");
    EXPECT_EQ(validate(linkedFolder).text, "Widget entry path escapes the bundle: dir/index.html");

    const Path linkedEntry = withExtra("linkedEntry", ",\"entry\":\"page.html\"");
    fs::create_symlink(root / "elsewhere/page.html", linkedEntry / "page.html");
    EXPECT_EQ(validate(linkedEntry).text, "Widget entry path escapes the bundle: page.html");

    // A link that stays inside, and a bundle reached through a linked parent, are fine.
    const Path inside = withExtra("inside", ",\"entry\":\"alias/index.html\"");
    // The target "." is resolved from the folder holding the link, so alias/index.html leads back
    // to the bundle's own index.html.
    fs::create_directory_symlink(".", inside / "alias");
    EXPECT_EQ(validate(inside).text, "valid");
    // Here the bundle path itself runs through a link. If the entry were resolved and the bundle
    // path were not, the entry would appear to lie outside and a good bundle would be refused.
    fs::create_directory_symlink(root, scratchFolder() / "linkedRoot");
    EXPECT_EQ(validate(scratchFolder() / "linkedRoot/inside").text, "valid");
}

// An exception type without a mapping of its own falls back to damaged, while a WidgetPackageError
// is filed by its kind.
TEST(WidgetLoadFailure, FilesAnyOtherErrorAsDamaged) {
    EXPECT_EQ(WidgetLoadFailure::of(std::make_exception_ptr(std::runtime_error("x"))).kind,
              WidgetLoadFailure::Kind::damaged);
    EXPECT_EQ(WidgetLoadFailure::of(std::make_exception_ptr(WidgetPackageError(
                                        WidgetPackageError::Kind::untrustedSignature, "r")))
                  .kind,
              WidgetLoadFailure::Kind::untrusted);
}

} // namespace
} // namespace lyrewave::test
