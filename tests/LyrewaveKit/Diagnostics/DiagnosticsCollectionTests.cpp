/*
 * Runs the collection of diagnostics from the user's choice to the stored and exported payloads.
 * The fixture gives each test its own defaults domain, a scratch folder and a local source, so a
 * test can change the choice, deliver payloads by hand and then look at subscribers, log and disk.
 * Enabling subscribes the collection to the source, deliveries go from there into the files, and
 * disabling ends the subscription. The last two tests go through the asynchronous client instead,
 * whose live value uses the source shared by the whole process.
 */
#include "LyrewaveKit/Diagnostics/DiagnosticsCollection.h"
#include "LyrewaveKit/Diagnostics/DiagnosticsPolicy.h"
#include "LyrewaveKit/Diagnostics/MetricKitClient.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

class DiagnosticsCollectionTest : public testing::Test {
protected:
    // Not created here, since several tests check that the diagnostics folder does not exist until
    // something is stored.
    Path support = scratchFolder() / "Application Support";
    DiagnosticsSource source;
    // The process id and the test name keep runs in parallel, and tests in one process, from
    // reading each other's stored choice.
    Defaults defaults = *Defaults::domain("test.diagnostics." + std::to_string(::getpid()) + "." +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());

    // Every call builds a new object over the same defaults, folder and source, so a second call
    // stands for a new start of the program. The folder closure holds the fixture's this pointer,
    // so a collection must not outlive its test.
    [[nodiscard]] std::unique_ptr<DiagnosticsCollection> collection(BuildChannel channel) {
        return std::make_unique<DiagnosticsCollection>(
            DiagnosticsCollection::Environment{.channel = channel,
                                               .defaults = defaults,
                                               .applicationSupport = [this] { return support; },
                                               .source = &source});
    }

    [[nodiscard]] Path diagnostics() const { return support / "Lyrewave/Diagnostics"; }
};

// On beta, switching off lasts only as long as the object. Nothing is written to the defaults, so
// the next collection starts enabled again.
TEST_F(DiagnosticsCollectionTest, IsAlwaysOnForBetaAndRemembersNothingThere) {
    auto beta = collection(BuildChannel::beta);
    EXPECT_TRUE(beta->collectionEnabled());
    beta->setCollectionEnabled(false);
    EXPECT_FALSE(beta->collectionEnabled());
    EXPECT_EQ(defaults.object(DiagnosticsPolicy::collectionEnabledKey), std::nullopt);
    EXPECT_TRUE(collection(BuildChannel::beta)->collectionEnabled());
}

TEST_F(DiagnosticsCollectionTest, FollowsTheUsersChoiceOnRelease) {
    EXPECT_FALSE(collection(BuildChannel::release)->collectionEnabled());
    // The stored value must be a real boolean. The text "true" counts as no choice, which means
    // off on release.
    defaults.set(DiagnosticsPolicy::collectionEnabledKey, "true");
    EXPECT_FALSE(collection(BuildChannel::release)->collectionEnabled());

    defaults.set(DiagnosticsPolicy::collectionEnabledKey, true);
    auto release = collection(BuildChannel::release);
    EXPECT_TRUE(release->collectionEnabled());
    // Wanted is not yet running: nothing is collected before the first start.
    source.deliverMetricPayloads({toBytes(R"({"payload":1})")});
    EXPECT_EQ(source.subscriberCount(), 0u);
    EXPECT_FALSE(fs::exists(diagnostics()));

    release->setCollectionEnabled(false);
    EXPECT_EQ(defaults.boolean(DiagnosticsPolicy::collectionEnabledKey), false);
    EXPECT_FALSE(collection(BuildChannel::release)->collectionEnabled());
}

TEST_F(DiagnosticsCollectionTest, ReadsADamagedSettingsFileAsNoChoice) {
    defaults.set(DiagnosticsPolicy::collectionEnabledKey, true);
    // The defaults keep this domain here. The assertion makes sure that the loop damages the file
    // that really holds the choice, and not an unrelated path.
    const Path file = Folders::configuration() / "lyrewave" / (defaults.name() + ".plist");
    ASSERT_TRUE(fs::exists(file));
    for (const std::string_view content :
         {"", "\xff\xfe<plist", "<?xml version=\"1.0\"?><plist><dict><key>"}) {
        writeFile(file, content);
        // The file was changed behind the back of the defaults object, so it has to synchronize
        // before the next collection reads the choice.
        defaults.synchronize();
        EXPECT_FALSE(collection(BuildChannel::release)->collectionEnabled()) << content;
    }
}

TEST_F(DiagnosticsCollectionTest, StoresEveryGoodPayloadOfADeliveryWhileItRuns) {
    auto release = collection(BuildChannel::release);
    EXPECT_EQ(release->currentStatus(), DiagnosticsStatus::empty);
    EXPECT_EQ(release->exportDiagnostics(), std::nullopt);

    // The second call must not subscribe again, or each payload would be delivered and counted
    // twice.
    release->setCollectionEnabled(true);
    release->setCollectionEnabled(true);
    EXPECT_EQ(source.subscriberCount(), 1u);
    EXPECT_TRUE(logged("info LyrewaveKit Diagnostics: MetricKit collection enabled"));
    // Enabling alone leaves no folder behind; it is there only once a payload has been stored.
    EXPECT_FALSE(fs::exists(diagnostics()));

    // The middle payload has no 'payload' key. It costs one logged error and does not stop the
    // delivery: 3 are received, 1 is refused and 2 are counted.
    source.deliverMetricPayloads(
        {toBytes(R"({"payload":1})"), toBytes(R"({"other":2})"), toBytes(R"({"payload":3})")});
    source.deliverDiagnosticPayloads({toBytes(R"({"crashDiagnosticExtensions":[{"diagnostics":[{}]}]})")});
    EXPECT_TRUE(logged("info LyrewaveKit MetricKitCollector: Received 3 metric payload(s)"));
    EXPECT_EQ(logCount("error LyrewaveKit MetricKitCollector: Failed to append metric payload: "
                       "Invalid metric payload: missing 'payload' key"),
              1u);
    const DiagnosticsStatus status = release->currentStatus();
    EXPECT_EQ(status.metricPayloadCount, 2);
    EXPECT_EQ(status.diagnosticPayloadCount, 1);
    EXPECT_EQ(status.crashCount, 1);

    // With the subscription gone, payload 4 reaches nobody and the status stays as it was. What
    // was collected before can still be exported while collection is off.
    release->setCollectionEnabled(false);
    EXPECT_EQ(source.subscriberCount(), 0u);
    source.deliverMetricPayloads({toBytes(R"({"payload":4})")});
    EXPECT_EQ(release->currentStatus(), status);
    const auto exported = release->exportDiagnostics();
    ASSERT_TRUE(exported);
    EXPECT_TRUE(fs::exists(*exported));

    // A new start keeps counting in the same files.
    auto later = collection(BuildChannel::release);
    // The new object has received nothing itself, so an equal status can only come from the files.
    later->setCollectionEnabled(true);
    EXPECT_EQ(later->currentStatus(), status);
}

TEST_F(DiagnosticsCollectionTest, StaysWantedButIdleWithoutAFolder) {
    // The folder lookup throws, yet enabling must not let the error out. The choice is kept as
    // wanted while no subscription is made, because there would be nowhere to store a payload.
    auto collection = std::make_unique<DiagnosticsCollection>(DiagnosticsCollection::Environment{
        .channel = BuildChannel::release,
        .defaults = defaults,
        .applicationSupport = []() -> Path { throw FileError("create", "/nowhere", EACCES); },
        .source = &source});
    collection->setCollectionEnabled(true);
    EXPECT_TRUE(collection->collectionEnabled());
    EXPECT_EQ(source.subscriberCount(), 0u);
    EXPECT_TRUE(logged("error LyrewaveKit Diagnostics: Failed to create diagnostics directory"));
}

TEST_F(DiagnosticsCollectionTest, ResetsTheStoredChoiceOnce) {
    defaults.set(DiagnosticsPolicy::collectionEnabledKey, true);
    // The first run removes the stored choice and sets the marker. The second run finds the marker
    // and leaves alone what the user has chosen since.
    DiagnosticsDefaultsReset::runIfNeeded(defaults);
    EXPECT_EQ(defaults.object(DiagnosticsPolicy::collectionEnabledKey), std::nullopt);
    EXPECT_EQ(defaults.boolean(DiagnosticsDefaultsReset::markerKey), true);
    defaults.set(DiagnosticsPolicy::collectionEnabledKey, true);
    DiagnosticsDefaultsReset::runIfNeeded(defaults);
    EXPECT_EQ(defaults.boolean(DiagnosticsPolicy::collectionEnabledKey), true);
}

// Each placeholder operation logs its own name and returns an empty answer. Setting has no effect,
// so collectionEnabled stays false after it was set to true.
TEST(MetricKitClient, ReportsEachPlaceholderOperation) {
    const auto client = MetricKitClient::placeholderValue();
    EXPECT_EQ(await(client.currentStatus()), DiagnosticsStatus::empty);
    EXPECT_EQ(await(client.exportDiagnostics()), std::nullopt);
    await(client.setCollectionEnabled(true));
    EXPECT_FALSE(await(client.collectionEnabled()));
    for (const auto* name :
         {"currentStatus", "exportDiagnostics", "setCollectionEnabled", "collectionEnabled"})
        EXPECT_TRUE(logged(std::string("Unimplemented: 'MetricKitClient.") + name + "'")) << name;
    // The entries above were provoked on purpose and are removed, so that they do not stay in the
    // log.
    clearLog();
}

TEST(MetricKitClient, CollectsFromTheSharedSourceIntoTheDataFolder) {
    const auto client = MetricKitClient::liveValue();
    EXPECT_FALSE(await(client.collectionEnabled()));
    await(client.setCollectionEnabled(true));
    // The live client listens to the process-wide source, so a delivery made here reaches it
    // without any wiring. The two empty objects under diagnostics count as two hangs.
    DiagnosticsSource::shared().deliverDiagnosticPayloads(
        {toBytes(R"({"hangDiagnosticExtensions":[{"diagnostics":[{},{}]}]})")});
    EXPECT_EQ(await(client.currentStatus()).hangCount, 2);
    const auto exported = await(client.exportDiagnostics());
    ASSERT_TRUE(exported);
    // The shared source outlives this test. Without this step the client would stay subscribed and
    // collect what later tests deliver.
    await(client.setCollectionEnabled(false));
    EXPECT_EQ(DiagnosticsSource::shared().subscriberCount(), 0u);
}

} // namespace
} // namespace lyrewave::test
