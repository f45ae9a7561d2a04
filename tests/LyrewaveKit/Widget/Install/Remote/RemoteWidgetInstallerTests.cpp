/*
 * Drives a RemoteWidgetInstaller from start through download, checks and review to confirm, and
 * compares its state with the widget library, the trust store and the temporary folder. Each test
 * publishes archives before it starts a run, because the installer fetches whatever the test site
 * holds at that moment. Where an update is needed, a first version is installed through its own
 * review, so that the next run finds an installed manifest and a pinned key to compare with. The
 * servers, library and trust store are shared by the runs inside a test, so loops use either a new
 * slug per case or a fixed order of cases.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Package/WidgetAppCompatibility.h"
#include "RemoteInstallFixture.h"
#include "tests/support/TestLog.h"

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
using P = WidgetPermission;

class RemoteWidgetInstallerTest : public RemoteInstallTest {};

TEST_F(RemoteWidgetInstallerTest, AnInstallLinkGoesThroughReviewAndConfirmToAnInstalledWidget) {
    const WidgetRelease clock{.id = "com.example.clock",
                              .name = "Clock",
                              .version = "1.0.0",
                              .permissions = "\"artwork\",\"lastFm\"",
                              .author = &author};
    publish("clock", clock);
    // The link names only the slug. The site comes from base, so the request leads to the archive
    // just published and a link cannot choose another host.
    const auto link = WidgetInstallSource::parseInstallLink("lyrewave://install-widget?widget=clock", base);
    ASSERT_TRUE(link);

    RemoteWidgetInstaller installer;
    // Auto-confirm is allowed here, yet the run must still stop in review: with no installed
    // version there is nothing the user has agreed to before.
    await(installer.start(*link, std::nullopt, true));
    const WidgetInstallPreview expected{.id = "com.example.clock",
                                        .name = "Clock",
                                        .version = "1.0.0",
                                        .author = "",
                                        .sourceHost = "maker.test",
                                        .permissions = {P::artwork, P::lastFm},
                                        .addedPermissions = {},
                                        .isUpdate = false,
                                        .previousVersion = std::nullopt,
                                        .isKeyRotation = false};
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::review(expected))
        << "a first install is reviewed";
    ASSERT_TRUE(installer.workspace().get());
    // The path is copied out now because the installer empties this field once the install is
    // done.
    const Path workspace = *installer.workspace().get();
    EXPECT_EQ(workspace.parent_path(), Folders::temporary());
    struct stat status{};
    // lstat does not follow a symbolic link, so the mode read is that of the entry itself. The
    // mask 07777 also takes in the set-ID and sticky bits, so a match with 0700 means access for
    // the owner alone and no special bit set.
    ASSERT_EQ(::lstat(workspace.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700U);
    EXPECT_EQ(installer.pendingLyrpak().get(), workspace / "extract" / "Clock.lyrpak");
    EXPECT_EQ(installer.pendingPreview().get(), expected);
    // Until confirm, the author's key waits in the installer's pending fields. The trust store is
    // checked for it only after the install below.
    EXPECT_EQ(installer.pendingAuthorKey().get(), author.publicKey());
    EXPECT_EQ(installer.pendingSignedBundleKey().get(), author.publicKey());
    EXPECT_EQ(installedVersion("com.example.clock"), std::nullopt) << "nothing is installed before confirm";

    // A start while the review waits is logged and leaves the review whole.
    clearLog();
    // The slug "other" is not published, so a run that really began would leave the review and end
    // in a failure. An unchanged review shows that this start did nothing.
    await(installer.start(request("other"), std::nullopt, true));
    EXPECT_TRUE(logged("RemoteWidgetInstaller.start slug=other"));
    EXPECT_TRUE(logged("start ignored \u2014 already in flight (state=review(com.example.clock))"));
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::review(expected));
    EXPECT_TRUE(fs::exists(workspace));

    await(installer.confirm());
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::installed(expected));
    EXPECT_EQ(installedVersion("com.example.clock"), "1.0.0");
    EXPECT_EQ(SharedDefaults::shared().activeWidgetIds(), std::vector<std::string>{"com.example.clock"});
    // A signed install leaves two records: the key that later updates are compared with, and the
    // mark that this widget was signed.
    EXPECT_EQ(trust.pinnedKey("com.example.clock"), author.publicKey());
    EXPECT_TRUE(trust.wasSigned("com.example.clock"));
    EXPECT_EQ(installer.workspace().get(), std::nullopt);
    EXPECT_EQ(installer.pendingAuthorKey().get(), std::nullopt);
    EXPECT_TRUE(workspaces().empty());
    EXPECT_EQ(foreign.connections(), 0);

    // Outside review, confirm does nothing.
    await(installer.confirm());
    EXPECT_TRUE(logged("confirm ignored (state != review)"));
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::installed(expected));
}

TEST_F(RemoteWidgetInstallerTest, AnUpdateInstallsAtOnceOnlyWhenItAddsNoPermissionAndKeepsTheKey) {
    // One update from version 1.0.0 to 1.1.0. allowAutoConfirm is what the caller passes to start,
    // while autoConfirms is whether start alone should end in an installed widget. The key is a
    // pointer so that its address can be compared with the fixture's author to tell a key
    // rotation.
    struct Case {
        std::string name;
        std::string permissions;
        const AuthorKey* key;
        bool allowAutoConfirm;
        bool autoConfirms;
        std::vector<P> added;
    };
    // Each update is measured against the installed permissions, artwork and love. In the third
    // case the new list is lastFm, artwork, lastFm: artwork is already held and drops out, and
    // lastFm stays twice, so added permissions keep their order and their duplicates. Giving up a
    // permission, as in the second case, needs no review.
    const std::vector<Case> cases = {
        {"same permissions, same key", "\"artwork\",\"love\"", &author, true, true, {}},
        {"fewer permissions", "\"artwork\"", &author, true, true, {}},
        {"an added permission",
         "\"lastFm\",\"artwork\",\"lastFm\"",
         &author,
         true,
         false,
         {P::lastFm, P::lastFm}},
        {"a new author key", "\"artwork\",\"love\"", &otherAuthor, true, false, {}},
        {"auto-confirm not allowed", "\"artwork\",\"love\"", &author, false, false, {}},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The slugs run from w0 to w4, so each case starts from its own 1.0.0 and its own pinned
        // key, not from what the case before it installed.
        const std::string slug = "w" + std::to_string(index++);
        const std::string id = "com.example." + slug;
        installFirst(slug, {.id = id,
                            .name = "W",
                            .version = "1.0.0",
                            .permissions = "\"artwork\",\"love\"",
                            .author = &author});
        // This replaces the 1.0.0 archive at the same address, so the next start downloads 1.1.0.
        publish(
            slug,
            {.id = id, .name = "W", .version = "1.1.0", .permissions = test.permissions, .author = test.key});

        RemoteWidgetInstaller installer;
        await(installer.start(request(slug), std::nullopt, test.allowAutoConfirm));
        // Both a review and an installed state carry the preview, so the checks below serve both
        // branches. A state without one ends the whole test here and prints what the state was.
        const auto* preview = installer.state().get().preview();
        ASSERT_TRUE(preview) << describe(installer.state().get());
        EXPECT_TRUE(preview->isUpdate);
        EXPECT_EQ(preview->previousVersion, "1.0.0");
        EXPECT_EQ(preview->addedPermissions, test.added);
        EXPECT_EQ(preview->isKeyRotation, test.key != &author);
        if (test.autoConfirms) {
            EXPECT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Installed>(installer.state().get()));
        } else {
            ASSERT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Review>(installer.state().get()));
            // While the review waits, the old version and the old key both stay in force. Only the
            // confirm below replaces them.
            EXPECT_EQ(installedVersion(id), "1.0.0");
            EXPECT_EQ(trust.pinnedKey(id), author.publicKey());
            await(installer.confirm());
        }
        EXPECT_EQ(installedVersion(id), "1.1.0");
        EXPECT_EQ(trust.pinnedKey(id), test.key->publicKey()) << "a confirmed rotation pins the new key";
        EXPECT_TRUE(workspaces().empty());
    }
}

TEST_F(RemoteWidgetInstallerTest, AVerifiedUpdateMustBeTheArchiveAndPackageTheFeedPromised) {
    const WidgetRelease installed{
        .id = "com.example.clock", .name = "Clock", .version = "1.2.0", .author = &author};
    installFirst("clock", installed);
    // Copying the installed release keeps its name, permissions and author, so the version is the
    // only thing that differs and no review is called for.
    WidgetRelease next = installed;
    next.version = "1.3.0";
    const std::string archive = publish("clock", next);
    const WidgetDownloadExpectation right = promise(archive, author, next);
    // Copies the correct promise and lets a case spoil one field of it, so a refusal can be traced
    // to that field alone.
    const auto with = [&](auto change) {
        WidgetDownloadExpectation expectation = right;
        change(expectation);
        return expectation;
    };
    // 1.1.9 is below 1.2.0 because the second number decides before the third. The promise made
    // for this archive is right in digest, signature, id and version, which leaves the comparison
    // with the installed version as the reason to refuse it.
    WidgetRelease older = installed;
    older.version = "1.1.9";
    const std::string olderArchive = std::string(asText(widgetArchive(older)));

    // The matching case must stay last: it raises the installed version to 1.3.0, while the cases
    // before it are meant to run against 1.2.0. The version "1.03.0" has the same numbers as
    // "1.3.0" but is still refused, so the promised version has to match the manifest as text.
    const std::vector<std::tuple<std::string, std::string, WidgetDownloadExpectation, std::string>> cases = {
        {"digest of another archive", archive,
         with([&](auto& e) { e.sha256 = WidgetUpdateTrust::sha256Hex(asBytes(olderArchive)); }),
         "untrustedPackage"},
        {"signature by another key", archive,
         with([&](auto& e) { e.signatureBase64 = otherAuthor.sign(archive); }), "untrustedPackage"},
        {"another widget", archive, with([&](auto& e) { e.expectedManifestID = "com.example.other"; }),
         "untrustedPackage"},
        {"another version", archive, with([&](auto& e) { e.expectedManifestVersion = "1.03.0"; }),
         "untrustedPackage"},
        {"a lower version than installed", olderArchive, promise(olderArchive, author, older),
         "untrustedPackage"},
        {"as promised", archive, right, "installed(com.example.clock)"},
    };
    for (const auto& [name, served, expectation, expected] : cases) {
        SCOPED_TRACE(name);
        // The archive is set anew in every round because the lower-version case serves different
        // bytes from the others.
        site.reply("/widgets/clock/clock.lyrpak.zip", {.status = 200, .headers = {}, .body = served});
        RemoteWidgetInstaller installer;
        await(installer.start(request("clock"), expectation, true));
        // The outcome is the error's name for a failed run and the state's description otherwise,
        // so one string column covers refusals and the success.
        EXPECT_EQ(outcome(installer), expected);
        EXPECT_TRUE(workspaces().empty());
        EXPECT_EQ(installer.workspace().get(), std::nullopt);
    }
    EXPECT_EQ(installedVersion("com.example.clock"), "1.3.0");

    // The same version again passes the order check.
    RemoteWidgetInstaller again;
    // The site still serves the 1.3.0 archive from the last case, so this run compares 1.3.0 with
    // 1.3.0. Only a lower version is refused.
    await(again.start(request("clock"), right, true));
    EXPECT_EQ(outcome(again), "installed(com.example.clock)");
}

TEST_F(RemoteWidgetInstallerTest, EveryFailureEndsTheRunWithNothingLeftAndNothingPinned) {
    // This widget is sound and takes no part in the table of failures. The two runs after the loop
    // use it, so that their failures come from the workspace and the library.
    publish("clock", {.id = "com.example.clock", .name = "Clock", .version = "1.0.0", .author = &author});
    site.reply("/widgets/garbage/garbage.lyrpak.zip", {.status = 200, .headers = {}, .body = "not a zip"});
    publish("future", {.id = "com.example.future",
                       .name = "Future",
                       .version = "1.0.0",
                       .extra = ",\"minLyrewaveVersion\":\"99.0.0\""});
    // With the app version set to 1.2.3, the required 99.0.0 is too new whatever the build's own
    // version is. The setting is static and outlasts the installers, so it is taken away again
    // after the loop.
    WidgetAppCompatibility::setAppVersion("1.2.3");
    publish(
        "broken",
        {.id = "com.example.broken", .name = "Broken", .version = "1.0.0", .files = {{"main.html", "x"}}});
    site.reply("/widgets/away/away.lyrpak.zip", HttpsServer::redirect(302, "https://foreign.test/a.zip"));

    struct Case {
        std::string name;
        std::string slug;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no such widget", "missing", "notFound"},
        {"redirected off the site", "away", "notFound"},
        {"not an archive", "garbage", "corruptArchive"},
        {"a bundle without its entry", "broken", "invalidManifest"},
        {"a widget for a newer app", "future", "unsupportedVersion(99.0.0)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RemoteWidgetInstaller installer;
        await(installer.start(request(test.slug), std::nullopt, true));
        EXPECT_EQ(outcome(installer), test.expected);
        EXPECT_TRUE(logged("FAILED before review: " + test.expected));
        EXPECT_TRUE(workspaces().empty());
    }
    // A redirect that was followed and then refused would still have counted as a connection here.
    // Zero means that the other origin was not contacted.
    EXPECT_EQ(foreign.connections(), 0);
    WidgetAppCompatibility::setAppVersion(std::nullopt);

    // A workspace that cannot be made exclusively fails the run rather than falling back anywhere.
    const std::string temporary = Folders::temporary().string();
    // TMPDIR is about to name this plain file, and no folder can be created beneath a file. The
    // real path is put back right after the run, because later runs and the workspace checks use
    // the same temporary folder.
    writeFile(scratchFolder() / "a file", "");
    ::setenv("TMPDIR", (scratchFolder() / "a file").c_str(), 1);
    RemoteWidgetInstaller noWorkspace;
    await(noWorkspace.start(request("clock"), std::nullopt, true));
    ::setenv("TMPDIR", temporary.c_str(), 1);
    EXPECT_EQ(outcome(noWorkspace), "installFailed");
    // The five table cases made one request each, the redirect included, so a sixth request could
    // only have come from the run without a workspace.
    EXPECT_EQ(site.requests().size(), cases.size()) << "nothing is downloaded without a workspace";

    // The library refusing the install: failed, the reason in the log, nothing pinned or marked.
    RemoteWidgetInstaller installer;
    await(installer.start(request("clock"), std::nullopt, true));
    ASSERT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Review>(installer.state().get()));
    // The package passed its checks before the review, so removing a file from the extracted
    // folder now makes the install itself fail, not the earlier validation.
    fs::remove_all(*installer.pendingLyrpak().get() / "index.html");
    await(installer.confirm());
    EXPECT_EQ(outcome(installer), "installFailed");
    EXPECT_TRUE(logged("install FAILED: installFailed"));
    EXPECT_TRUE(logged("install of "));
    // The key may be pinned only after the library has accepted the widget. Otherwise a failed
    // install would leave trust behind for a widget that is not there.
    EXPECT_EQ(trust.pinnedKey("com.example.clock"), std::nullopt);
    EXPECT_FALSE(trust.wasSigned("com.example.clock"));
    EXPECT_TRUE(workspaces().empty());
}

TEST_F(RemoteWidgetInstallerTest, ResetDeclinesAReviewAndAStartAfterAnOutcomeBeginsAfresh) {
    publish("clock", {.id = "com.example.clock", .name = "Clock", .version = "1.0.0", .author = &author});
    RemoteWidgetInstaller installer;
    await(installer.start(request("clock"), std::nullopt, true));
    ASSERT_TRUE(installer.workspace().get());
    // The path is kept because reset empties the field, and the folder must then be shown to be
    // gone from disk.
    const Path workspace = *installer.workspace().get();
    installer.reset();
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::idle());
    EXPECT_FALSE(fs::exists(workspace));
    EXPECT_EQ(installer.pendingPreview().get(), std::nullopt);
    await(installer.confirm());
    EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::idle());

    // A failed state does not count as in flight, so the next start is accepted without a reset in
    // between.
    await(installer.start(request("missing"), std::nullopt, true));
    EXPECT_EQ(outcome(installer), "notFound");
    await(installer.start(request("clock"), std::nullopt, true));
    EXPECT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Review>(installer.state().get()));
    installer.reset();
    // Both runs of this signed archive got as far as review. Reaching review does not pin a key.
    EXPECT_EQ(trust.pinnedKey("com.example.clock"), std::nullopt);
    EXPECT_TRUE(workspaces().empty());
}

} // namespace
} // namespace lyrewave::test
