/*
 * Holds an installer's run at a chosen step, resets or destroys the installer meanwhile, and
 * checks how the held run ends once it is let go. The gated clients wrap the live ones, so every
 * step still does its real work after the wait. A gate stops only the first call of its step,
 * which lets a second run on the same installer pass while the first one waits. Held runs are
 * spawned and polled, since awaiting one before its gate opens would never return.
 */
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "RemoteInstallFixture.h"

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

/// The live clients, each holding back at the gate before it does its work.
struct GatedClients {
    std::shared_ptr<StepGate> gate;
    WidgetDownloadClient download;
    WidgetArchiveExtractor extract;
    WidgetInstallGateway gateway;

    // Must run while the fixture's download override is in place, because the live download client
    // is looked up here, once. The closures copy the gate and the live clients and do not refer to
    // this struct, so copies handed to an installer work on their own.
    explicit GatedClients(std::shared_ptr<StepGate> stepGate) : gate(std::move(stepGate)) {
        const auto live = dependency<WidgetDownloadClientKey>();
        const auto extractor = WidgetArchiveExtractor::live();
        const auto library = WidgetInstallGateway::live();
        // A coroutine lambda's captures live in the closure, not in the coroutine's frame. Whoever
        // runs this task must therefore keep the client alive until the task ends, even if the
        // installer goes first.
        download.download = [gate = gate, live](std::string source, Path workspace) -> Task<Path> {
            co_await gate->pass("download");
            co_return co_await live.download(source, workspace);
        };
        extract.extract = [gate = gate, extractor](Path archive, Path staging) -> Task<Path> {
            co_await gate->pass("extract");
            co_return co_await extractor.extract(archive, staging);
        };
        gateway.validate = [gate = gate, library](Path bundle) -> Task<WidgetManifest> {
            co_await gate->pass("validate");
            co_return co_await library.validate(bundle);
        };
        gateway.installedManifest = [gate = gate,
                                     library](std::string id) -> Task<std::optional<WidgetManifest>> {
            co_await gate->pass("installedManifest");
            co_return co_await library.installedManifest(id);
        };
        // A run gets here only through confirm, unlike the four steps above, which belong to
        // start.
        gateway.install = [gate = gate, library](Path bundle) -> Task<> {
            co_await gate->pass("install");
            co_await library.install(bundle);
        };
    }
};

class ResetInFlightTest : public RemoteInstallTest {};

// A first run is held at one of its steps and reset; a second run starts and reaches its review; then the
// first goes on. The first must end without touching the second's state, fields or workspace, and must
// pin and mark only what it installed itself.
TEST_F(ResetInFlightTest, ARunLetGoOfAtAnyStepLeavesTheNextRunAlone) {
    int rounds = 0;
    for (const std::string& step : {"download", "extract", "validate", "installedManifest", "install"}) {
        SCOPED_TRACE(step);
        // The second widget is installed in every round, so without a new id the next round would
        // meet an update where a first install is expected.
        const std::string round = std::to_string(rounds++);
        const std::string clock = "clock-" + round;
        const std::string weather = "weather-" + round;
        publish(clock, {.id = clock, .name = "Clock", .version = "1.0.0", .author = &author});
        publish(weather, {.id = weather, .name = "Weather", .version = "1.0.0", .author = &otherAuthor});
        const bool installsFirst = step == "install";
        // A gate does not arm itself again after its first use, so each step needs a new one.
        const auto gate = std::make_shared<StepGate>(step);
        const GatedClients clients(gate);
        RemoteWidgetInstaller installer(clients.download, clients.extract, clients.gateway, trust);

        // The first run, held at its step; at "install" it is the confirm of its review that is held.
        auto first = spawn(mainExecutor(), [&]() -> Task<> {
            co_await installer.start(request(clock), std::nullopt, false);
            if (installsFirst)
                co_await installer.confirm();
        });
        ASSERT_TRUE(waitUntil([&] { return gate->isReached(); }));
        // Extraction, validation and the lookup of the installed version have no state of their
        // own: a run held at any of them still reports downloading.
        ASSERT_EQ(installer.state().get(), installsFirst ? RemoteWidgetInstallState::installing()
                                                         : RemoteWidgetInstallState::downloading());
        ASSERT_TRUE(installer.workspace().get());
        const Path firstWorkspace = *installer.workspace().get();

        // A reset in review deletes the workspace at once, but here a step may still be using the
        // folder, so only the installer's field is cleared.
        installer.reset();
        EXPECT_EQ(installer.state().get(), RemoteWidgetInstallState::idle());
        EXPECT_EQ(installer.workspace().get(), std::nullopt);
        EXPECT_TRUE(fs::exists(firstWorkspace)) << "a run under way keeps its workspace until it ends";

        // This run passes the same step unhindered, because the first run has already used up the
        // gate.
        await(installer.start(request(weather), std::nullopt, false));
        ASSERT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Review>(installer.state().get()));
        const RemoteWidgetInstallState secondReview = installer.state().get();
        const auto secondWorkspace = installer.workspace().get();
        ASSERT_TRUE(secondWorkspace);

        gate->open();
        ASSERT_TRUE(waitUntil([&] { return first.isFinished(); }));
        EXPECT_EQ(installer.state().get(), secondReview);
        EXPECT_EQ(installer.workspace().get(), secondWorkspace);
        // The two widgets are signed by different authors, so a late write by the first run would
        // show up here as the wrong key.
        EXPECT_EQ(installer.pendingAuthorKey().get(), otherAuthor.publicKey());
        EXPECT_TRUE(fs::exists(*secondWorkspace));
        EXPECT_FALSE(fs::exists(firstWorkspace));
        // A reset does not undo an install the user has confirmed. In the "install" round the
        // first widget still arrives and its key is pinned with it; in the other rounds the run
        // was dropped before any review, so nothing is installed or pinned.
        EXPECT_EQ(installedVersion(clock),
                  installsFirst ? std::optional<std::string>("1.0.0") : std::nullopt);
        EXPECT_EQ(trust.pinnedKey(clock), installsFirst ? std::optional(author.publicKey()) : std::nullopt);
        EXPECT_EQ(trust.wasSigned(clock), installsFirst);

        await(installer.confirm());
        EXPECT_TRUE(std::holds_alternative<RemoteWidgetInstallCase::Installed>(installer.state().get()));
        EXPECT_EQ(trust.pinnedKey(weather), otherAuthor.publicKey());
        EXPECT_TRUE(workspaces().empty());
    }
}

TEST_F(ResetInFlightTest, ARunGoesOnToItsEndAfterItsInstallerHasGone) {
    publish("clock", {.id = "clock", .name = "Clock", .version = "1.0.0", .author = &author});
    // The "install" step is left out because start alone stops in review here and would not reach
    // it.
    for (const std::string& step : {"download", "extract", "validate", "installedManifest"}) {
        SCOPED_TRACE(step);
        for (int round = 0; round < 25; ++round) {
            const auto gate = std::make_shared<StepGate>(step);
            const GatedClients clients(gate);
            auto installer = std::make_unique<RemoteWidgetInstaller>(clients.download, clients.extract,
                                                                     clients.gateway, trust);
            // The task is created while the installer exists and is then moved into the closure,
            // which holds no reference to the installer. The lambda is mutable because moving the
            // task out changes its capture.
            const auto run = spawn(
                mainExecutor(), [start = installer->start(request("clock"), std::nullopt, false)]() mutable {
                    return std::move(start);
                });
            ASSERT_TRUE(waitUntil([&] { return gate->isReached(); }));
            installer.reset();
            // Under AddressSanitizer, a run that did not hold what it works with would read the freed
            // installer.
            gate->open();
            ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
            // isFinished only tells that the run has ended. Awaiting it brings out an exception it
            // may have ended with.
            EXPECT_NO_THROW(await(run));
        }
    }
    EXPECT_EQ(installedVersion("clock"), std::nullopt) << "a run that ends in review installs nothing";
}

} // namespace
} // namespace lyrewave::test
