/*
 * Checks what an add-on does when launched: run, uninstall, or finish a removal that an earlier
 * launch left pending. The decision draws on the arguments, on the add-on's own defaults domain
 * and on whether the stored bundle identity matches the bundle's present one. Carrying it out may
 * also clear the own domain or withdraw a removal request from the shared group, then calls one of
 * three callbacks. The table test fills both domains afresh for each case and checks the callback
 * together with what is left in them.
 */
#include "AddOnKit/Launch/LaunchDecision.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

constexpr std::string_view clearingLine =
    "launch: a removal flag left by another copy of the add-on; clearing it";

Defaults own() {
    return *Defaults::domain("test.addon");
}
Defaults group() {
    return *Defaults::domain("test.group");
}

// An uninstall argument wins over everything else. An installed argument comes next: it runs
// despite a pending removal with matching identities, and withdraws the group's request. Without
// either, a pending removal is finished if both identities are present and equal; otherwise the
// add-on runs and the own domain is cleared.
TEST(LaunchDecision, FinishesOnlyItsOwnRemovalAndClearsOthers) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<bool> pending;
        std::optional<std::string> storedIdentity;
        std::optional<std::string> bundleIdentity;
        LaunchDecision decision;
        bool clearsDomain;
        bool withdrawsRequest;
    };
    // The columns are arguments, pending flag, stored identity, bundle identity, decision, whether
    // the own domain is cleared and whether the group's request is withdrawn. The argument
    // "--installed-now" is not taken for "--installed", so the pending removal is still finished.
    const Case cases[] = {
        {{"add-on", "--installed", "--uninstall"},
         true,
         "1:2:3.0",
         "1:2:3.0",
         LaunchDecision::uninstall,
         false,
         false},
        {{"add-on", "--installed"}, true, "1:2:3.0", "1:2:3.0", LaunchDecision::run, false, true},
        {{"add-on"}, true, "1:2:3.0", "1:2:3.0", LaunchDecision::finishRemoval, false, false},
        {{"add-on", "--installed-now"},
         true,
         "1:2:3.0",
         "1:2:3.0",
         LaunchDecision::finishRemoval,
         false,
         false},
        // A copy elsewhere, or a bundle replaced at the same path, has another identity.
        {{"add-on"}, true, "1:2:3.0", "1:9:4.5", LaunchDecision::run, true, false},
        {{"add-on"}, true, std::nullopt, "1:2:3.0", LaunchDecision::run, true, false},
        {{"add-on"}, true, "1:2:3.0", std::nullopt, LaunchDecision::run, true, false},
        {{"add-on"}, false, "1:2:3.0", "1:2:3.0", LaunchDecision::run, false, false},
        {{"add-on"}, std::nullopt, "1:2:3.0", "1:2:3.0", LaunchDecision::run, false, false},
    };
    for (const auto& [arguments, pending, storedIdentity, bundleIdentity, decision, clearsDomain,
                      withdrawsRequest] : cases) {
        const std::string label = arguments.back() + ", identities " + storedIdentity.value_or("none") +
                                  " and " + bundleIdentity.value_or("none");
        // Without this, keys from the previous case would remain, and emplace leaves an existing
        // key as it is. A case that has no pending flag would then see the last one.
        own().removeDomain();
        own().change([&](Defaults::Dictionary& values) {
            values.emplace("installID", "KEPT");
            if (pending)
                values.emplace("removalPending", *pending);
            if (storedIdentity)
                values.emplace("removalBundleIdentity", *storedIdentity);
        });
        // The group is not emptied between cases, so its keys are overwritten instead. The request
        // targets the same install ID that the own domain holds.
        group().change([](Defaults::Dictionary& values) {
            values.insert_or_assign("lockScreenRemovalRequested", true);
            values.insert_or_assign("lockScreenRemovalTargetInstallID", "KEPT");
            values.insert_or_assign("otherKey", 1);
        });
        // The clearing message of an earlier case would otherwise count for this one.
        clearLog();

        // Records the calls in order, so the check below fails if a second callback runs as well,
        // or the right one runs twice.
        std::vector<LaunchDecision> called;
        runLaunchDecision(
            {arguments, own(), scratchFolder(), [&](const Path&) { return bundleIdentity; }, "test.addon"},
            group(), [&] { called.push_back(LaunchDecision::finishRemoval); },
            [&] { called.push_back(LaunchDecision::uninstall); },
            [&] { called.push_back(LaunchDecision::run); });

        EXPECT_THAT(called, testing::ElementsAre(decision)) << label;
        EXPECT_EQ(own().string("installID").has_value(), !clearsDomain) << label;
        // Clearing takes the whole domain, not just the two removal keys; in the other cases the
        // domain must not end up empty.
        EXPECT_EQ(own().all().empty(), clearsDomain) << label;
        EXPECT_EQ(logged(clearingLine), clearsDomain) << label;
        EXPECT_EQ(group().boolean("lockScreenRemovalRequested").has_value(), !withdrawsRequest) << label;
        EXPECT_EQ(group().string("lockScreenRemovalTargetInstallID").has_value(), !withdrawsRequest) << label;
        // Withdrawing a request must leave unrelated keys of the group alone.
        EXPECT_EQ(group().integer("otherKey"), 1) << label;
    }
}

TEST(LaunchDecision, ComparesTheBundleWithItsLinksResolved) {
    const Path bundle = scratchFolder() / "Real.app";
    std::filesystem::create_directories(bundle);
    const Path link = scratchFolder() / "Link.app";
    std::filesystem::create_directory_symlink(bundle, link);
    own().change([](Defaults::Dictionary& values) {
        values.insert_or_assign("removalPending", true);
        values.insert_or_assign("removalBundleIdentity", "real");
    });
    // Gives "real" for the resolved path alone. If the link were passed on as it is, the identity
    // would be "link", would not match the stored "real", and the decision would be to run.
    const auto identity = [&](const Path& path) {
        return std::optional<std::string>(path == std::filesystem::canonical(bundle) ? "real" : "link");
    };
    EXPECT_EQ(makeLaunchDecision({{"add-on"}, own(), link, identity, "test.addon"}),
              LaunchDecision::finishRemoval);
}

// An installed launch is the one that withdraws a request from the group, so it is the case where
// a missing group matters: it still has to reach the run callback, once.
TEST(LaunchDecision, RunsWithoutTheSharedSuite) {
    int runs = 0;
    runLaunchDecision(
        {{"add-on", "--installed"},
         own(),
         scratchFolder(),
         [](const Path&) { return std::nullopt; },
         "test.addon"},
        std::nullopt, [] { FAIL(); }, [] { FAIL(); }, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace lyrewave::test
