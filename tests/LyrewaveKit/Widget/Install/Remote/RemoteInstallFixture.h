#pragma once

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Install/RemoteWidgetInstaller.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"
#include "LyrewaveKit/Widget/Install/WidgetUpdateTrust.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "Platform/Async/Continuation.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Files/Folders.h"
#include "WidgetPackages.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <memory>

namespace lyrewave::test {

/// Holds the first call of one named step of a run until the test lets it go.
class StepGate {
public:
    explicit StepGate(std::string step) : step_(std::move(step)) {}

    Task<> pass(std::string step) {
        if (step != step_ || isUsed_)
            co_return;
        isUsed_ = true;
        isReached_ = true;
        co_await release_.whole();
    }
    [[nodiscard]] bool isReached() const { return isReached_; }
    void open() const { release_.resume(); }

private:
    std::string step_;
    bool isUsed_ = false;
    bool isReached_ = false;
    Continuation<> release_;
};

/// The maker's site and a foreign origin over real HTTPS, the live extractor and library in a temporary
/// home, and a trust store in memory that the package validation shares.
class RemoteInstallTest : public testing::Test {
protected:
    static constexpr std::string_view base = "https://maker.test";

    TestAuthority authority;
    HttpsServer site{authority, {"maker.test"}};
    HttpsServer foreign{authority, {"foreign.test"}};
    WidgetTrustStore trust = WidgetTrustStore::inMemory();
    DependencyOverride<WidgetTrustStoreKey> trustOverride{trust};
    DependencyOverride<WidgetDownloadClientKey> downloadOverride{WidgetDownloadClient::live(
        {.caFile = authority.certificateFile(),
         .connectTo = {site.connectTo("maker.test"), foreign.connectTo("foreign.test")}},
        std::chrono::seconds(5))};
    AuthorKey author;
    AuthorKey otherAuthor;

    /// Serves the archive as the slug's latest package and gives its bytes.
    std::string publish(const std::string& slug, const WidgetRelease& release) {
        const Bytes archive = widgetArchive(release);
        site.reply("/widgets/" + slug + "/" + slug + ".lyrpak.zip",
                   {.status = 200, .headers = {}, .body = std::string(asText(archive))});
        return std::string(asText(archive));
    }

    static WidgetInstallRequest request(const std::string& slug) {
        return *WidgetInstallSource::request(slug, base);
    }

    /// What a feed entry for the archive would promise.
    static WidgetDownloadExpectation promise(const std::string& archive, const AuthorKey& key,
                                             const WidgetRelease& release) {
        return {.sha256 = WidgetUpdateTrust::sha256Hex(asBytes(archive)),
                .signatureBase64 = key.sign(archive),
                .authorPublicKeyBase64 = key.publicKey(),
                .expectedManifestID = release.id,
                .expectedManifestVersion = release.version};
    }

    /// Installs the release through review and confirm.
    void installFirst(const std::string& slug, const WidgetRelease& release) {
        publish(slug, release);
        RemoteWidgetInstaller installer;
        await(installer.start(request(slug), std::nullopt, false));
        ASSERT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Review>(installer.state().get()))
            << describe(installer.state().get());
        await(installer.confirm());
        ASSERT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Installed>(installer.state().get()))
            << describe(installer.state().get());
    }

    [[nodiscard]] static std::optional<std::string> installedVersion(const std::string& id) {
        const auto widget = await(WidgetPackageHandler::shared().loadWidget(id));
        return widget ? std::optional(widget->manifest.version) : std::nullopt;
    }

    /// Workspaces of every run, in the user's temporary folder.
    [[nodiscard]] static std::vector<Path> workspaces() {
        std::vector<Path> found;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(Folders::temporary(), error))
            if (item.path().filename().string().starts_with("lyrpak-install-"))
                found.push_back(item.path());
        return found;
    }

    /// The case name of a failed state, else the state.
    static std::string outcome(const RemoteWidgetInstaller& installer) {
        const auto& state = installer.state().get();
        return state.error() ? std::string(state.error()->what()) : describe(state);
    }
};

} // namespace lyrewave::test
