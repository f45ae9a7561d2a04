/*
 * Queues updates with a SilentWidgetUpdater and checks the outcome reported for each, what is
 * installed afterwards, and when draining starts and stops. For each job the updater asks its
 * factory for an installer and runs it with the promise a feed would make. An update that passes
 * is installed without asking, while one that would need a review is declined and reported as
 * needing consent. Since enqueue returns before the work is done, tests wait for draining to end,
 * or count outcomes once the updater itself is gone.
 */
#include "LyrewaveKit/Widget/Install/SilentWidgetUpdater.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "RemoteInstallFixture.h"
#include "tests/support/TestLog.h"

namespace lyrewave::test {
namespace {

using Outcome = SilentWidgetUpdateOutcome;
using Kind = WidgetInstallError::Kind;

class SilentWidgetUpdaterTest : public RemoteInstallTest {
protected:
    // Keeps every installer the factory hands out, so that a test can look at its state after the
    // job. It is declared before the updater because members are destroyed in reverse order, and
    // the updater's factory writes to it.
    std::vector<std::shared_ptr<RemoteWidgetInstaller>> made;
    SilentWidgetUpdater updater{
        [this] { return made.emplace_back(std::make_shared<RemoteWidgetInstaller>()); }};
    std::vector<Outcome> outcomes;

    void SetUp() override {
        updater.setOnOutcome([this](const Outcome& outcome) { outcomes.push_back(outcome); });
    }

    /// Serves the release at its own address and gives what the feed would list for it.
    std::pair<WidgetInstallRequest, WidgetDownloadExpectation>
    release(const std::string& slug, const WidgetRelease& widget, const AuthorKey& key) {
        auto request = *WidgetInstallSource::releaseRequest(slug, widget.version, base);
        const Bytes archive = widgetArchive(widget);
        site.reply(request.downloadURL.substr(base.size()),
                   {.status = 200, .headers = {}, .body = std::string(asText(archive))});
        return {std::move(request), promise(std::string(asText(archive)), key, widget)};
    }
};

TEST_F(SilentWidgetUpdaterTest, InstallsAWidgetsVerifiedUpdateWithoutReview) {
    // First through an install link, review and confirm; then its next release from the feed, silently.
    const WidgetRelease first{.id = "com.example.clock",
                              .name = "Clock",
                              .version = "1.0.0",
                              .permissions = "\"artwork\"",
                              .author = &author};
    installFirst("clock", first);
    WidgetRelease next = first;
    next.version = "1.1.0";
    // The next release keeps the permissions and the author's key, so nothing in it calls for
    // consent.
    const auto [request, expectation] = release("clock", next, author);
    EXPECT_EQ(request.downloadURL, "https://maker.test/widgets/releases/clock/1.1.0/clock.lyrpak.zip");

    updater.enqueue("com.example.clock", request, expectation);
    // Draining is already reported when enqueue returns, so the wait below cannot mistake a job
    // that has not begun for one that is over.
    EXPECT_TRUE(updater.isDraining());
    ASSERT_TRUE(waitUntil([&] { return !updater.isDraining(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::installed("com.example.clock")});
    EXPECT_EQ(installedVersion("com.example.clock"), "1.1.0");
    EXPECT_EQ(trust.pinnedKey("com.example.clock"), author.publicKey());
    EXPECT_TRUE(workspaces().empty());
    EXPECT_EQ(foreign.connections(), 0);
}

TEST_F(SilentWidgetUpdaterTest, EachQueuedUpdateHasOneOutcomeInQueueOrder) {
    for (const std::string slug : {"safe", "asks", "forged"})
        installFirst(
            slug,
            {.id = slug, .name = "W", .version = "1.0.0", .permissions = "\"artwork\"", .author = &author});
    const auto safe = release(
        "safe",
        {.id = "safe", .name = "W", .version = "1.1.0", .permissions = "\"artwork\"", .author = &author},
        author);
    // This update adds lastFm to the installed artwork, so it cannot go through without a review.
    const auto asks = release("asks",
                              {.id = "asks",
                               .name = "W",
                               .version = "1.1.0",
                               .permissions = "\"artwork\",\"lastFm\"",
                               .author = &author},
                              author);
    auto forged =
        release("forged", {.id = "forged", .name = "W", .version = "1.1.0", .author = &author}, author);
    // Only the digest is replaced. The signature, id and version still fit the archive, so the
    // digest alone has to fail the job.
    forged.second.sha256 = std::string(64, '0');
    // Nothing named "fresh" was installed above. Its promise is correct, but a first install still
    // needs the user's review.
    const auto fresh =
        release("fresh", {.id = "fresh", .name = "W", .version = "1.0.0", .author = &author}, author);

    // A job queued from the callback joins the same drain.
    updater.setOnOutcome([&](const Outcome& outcome) {
        outcomes.push_back(outcome);
        EXPECT_TRUE(updater.isDraining());
        // Without this condition the added job would queue another one from its own outcome, and
        // the drain would not end. The id is only the name the outcome is reported under; the
        // archive is the one for "safe", and installing 1.1.0 over 1.1.0 is allowed.
        if (outcomes.size() == 1)
            updater.enqueue("queued from the callback", safe.first, safe.second);
    });
    updater.enqueue("safe", safe.first, safe.second);
    updater.enqueue("asks", asks.first, asks.second);
    updater.enqueue("forged", forged.first, forged.second);
    updater.enqueue("fresh", fresh.first, fresh.second);
    // No job has left the queue yet: the drain gets its turn when the test starts to wait.
    EXPECT_EQ(updater.queuedCount(), 4u);
    ASSERT_TRUE(waitUntil([&] { return !updater.isDraining(); }));

    // The job added during the first outcome comes last, behind the three already waiting. A
    // failed or declined job does not stop the ones after it.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{
                            Outcome::installed("safe"), Outcome::needsConsent("asks"),
                            Outcome::failed("forged", WidgetInstallError(Kind::untrustedPackage)),
                            Outcome::needsConsent("fresh"), Outcome::installed("queued from the callback")}));
    EXPECT_EQ(made.size(), 5u) << "a fresh installer per job";
    // Installers are made in job order, so positions 1 and 3 belong to "asks" and "fresh". Being
    // idle again means their reviews were reset, not left waiting.
    for (const auto& installer : {made[1], made[3]})
        EXPECT_EQ(installer->state().get(), RemoteWidgetInstallState::idle()) << "the review was declined";
    EXPECT_EQ(installedVersion("asks"), "1.0.0");
    EXPECT_EQ(installedVersion("fresh"), std::nullopt);
    EXPECT_TRUE(logged("silent update needs consent id=asks"));
    EXPECT_TRUE(logged("silent update failed id=forged error=untrustedPackage"));
    EXPECT_TRUE(workspaces().empty());

    // Once idle, a new job starts a new drain.
    updater.enqueue("again", safe.first, safe.second);
    EXPECT_TRUE(updater.isDraining());
    ASSERT_TRUE(waitUntil([&] { return !updater.isDraining(); }));
    EXPECT_EQ(outcomes.back(), Outcome::installed("again"));
}

TEST_F(SilentWidgetUpdaterTest, AnInstallerAlreadyBusyGivesAFailureNotAHang) {
    const auto gate = std::make_shared<StepGate>("download");
    WidgetDownloadClient gated;
    // The live client is looked up when the lambda is made, so it is the fixture's client for the
    // test servers.
    gated.download = [gate, live = dependency<WidgetDownloadClientKey>()](std::string source,
                                                                          Path workspace) -> Task<Path> {
        co_await gate->pass("download");
        co_return co_await live.download(source, workspace);
    };
    const auto busy = std::make_shared<RemoteWidgetInstaller>(gated);
    auto held =
        spawn(mainExecutor(), [busy] { return busy->start(request("missing"), std::nullopt, false); });
    ASSERT_TRUE(waitUntil([&] { return gate->isReached(); }));

    // The factory hands out the installer that is already held in its download, not a new one.
    SilentWidgetUpdater handed([busy] { return busy; });
    std::vector<Outcome> seen;
    handed.setOnOutcome([&](const Outcome& outcome) { seen.push_back(outcome); });
    const auto job =
        release("clock", {.id = "clock", .name = "W", .version = "1.0.0", .author = &author}, author);
    handed.enqueue("clock", job.first, job.second);
    ASSERT_TRUE(waitUntil([&] { return !handed.isDraining(); }));
    // The installer ignores a second start while one is in flight, so it comes back still
    // downloading. The updater reports that as a failed install and does not wait for the other
    // run to end.
    EXPECT_EQ(seen, std::vector<Outcome>{Outcome::failed("clock", WidgetInstallError(Kind::installFailed))});
    EXPECT_TRUE(logged("silent update ended in a non-terminal state id=clock"));

    // The held run must finish before the last check, because its workspace stays on disk until it
    // ends.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return held.isFinished(); }));
    EXPECT_TRUE(workspaces().empty());
}

TEST_F(SilentWidgetUpdaterTest, InstallsWhatWasQueuedAfterTheUpdaterHasGone) {
    std::vector<Outcome> seen;
    for (int round = 1; round <= 200; ++round) {
        // The first job waits at its download until the updater has gone.
        const auto gate = std::make_shared<StepGate>("download");
        WidgetDownloadClient gated;
        gated.download = [gate, live = dependency<WidgetDownloadClientKey>()](std::string source,
                                                                              Path workspace) -> Task<Path> {
            co_await gate->pass("download");
            co_return co_await live.download(source, workspace);
        };
        // The factory holds the gated client by value, since the second job's installer is made
        // after the updater has been destroyed.
        auto gone = std::make_unique<SilentWidgetUpdater>(
            [gated] { return std::make_shared<RemoteWidgetInstaller>(gated); });
        gone->setOnOutcome([&](const Outcome& outcome) { seen.push_back(outcome); });
        // Nothing is published under this slug, so both jobs fail at the download and the empty
        // expectation is not put to use.
        gone->enqueue("first", request("missing"), {});
        gone->enqueue("second", request("missing"), {});
        // Once the gate is reached, the first job is under way and the second is still queued,
        // which is the moment to destroy the updater.
        ASSERT_TRUE(waitUntil([&] { return gate->isReached(); }));
        gone.reset();
        // Under AddressSanitizer, a drain that did not hold what it works with would read the freed updater.
        gate->open();
        // There is no updater left to ask about draining, so outcomes are counted instead. Each
        // round adds two: round 1 waits for 2 and round 200 for 400.
        ASSERT_TRUE(waitUntil([&] { return seen.size() == 2u * round; }));
    }
    // Positions 398 and 399 are the two outcomes of the last round, still in queue order.
    EXPECT_EQ(seen[398], Outcome::failed("first", WidgetInstallError(Kind::notFound)));
    EXPECT_EQ(seen[399], Outcome::failed("second", WidgetInstallError(Kind::notFound)));
    EXPECT_TRUE(workspaces().empty());
}

} // namespace
} // namespace lyrewave::test
