/*
 * Checks what the app concludes from the last sighting of its lock-screen add-on and from the
 * add-on's hello, and how it starts the add-on to deliver a removal. The decision tests are tables
 * of inputs and expected results, with ages measured from one fixed instant so that limits can be
 * hit exactly. The removal tests swap in a launcher that records its calls, then read the log. A
 * later test runs the live launcher on a small shell script laid out as a bundle.
 */
#include "LyrewaveKit/LockScreen/LockScreenAddOnInstallLocation.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnRemovalLaunch.h"
#include "LyrewaveKit/LockScreen/LockScreenAddOnStatus.h"
#include "LyrewaveKit/LockScreen/LockScreenConfigurationBuilder.h"
#include "LyrewaveKit/LockScreen/LockScreenHelloOutcome.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
namespace Status = LockScreenAddOnStatusCase;
using Outcome = LockScreenHelloOutcome;

// The same instant as 2026-09-21T14:13:20Z in the JSON of the sighting test; change both together.
const Date now = Date::since1970(1'790'000'000);

// A negative age puts the sighting after now, as when the clock has been set back.
LockScreenAddOnSighting seen(double secondsAgo, bool supported = true) {
    return {"1.2.0", "26.1.0", supported, now - secondsAgo, "install-1"};
}

TEST(LockScreenAddOnStatus, TellsWhatTheLastSightingSays) {
    // An unsupported system outranks freshness: even a sighting zero seconds old waits for an
    // update. Otherwise 90 seconds is the last age that counts as connected, 90.5 is too old, and
    // a time in the future still counts.
    const std::pair<std::optional<LockScreenAddOnSighting>, LockScreenAddOnStatus> cases[] = {
        {std::nullopt, Status::NotInstalled{}},
        {seen(0, false), Status::WaitingForAddOnUpdate{"26.1.0"}},
        {seen(90), Status::Connected{"1.2.0"}},
        {seen(-3600), Status::Connected{"1.2.0"}},
        {seen(90.5), Status::NotConnected{"1.2.0", now - 90.5}},
    };
    for (const auto& [sighting, status] : cases) {
        EXPECT_EQ(LockScreenAddOnStatus::status(sighting, now), status);
        EXPECT_EQ(status.showsManagement(), sighting.has_value());
    }
    // The third argument replaces the default window: an age of 100 exceeds 90 but fits within
    // 120.
    EXPECT_EQ(LockScreenAddOnStatus::status(seen(100), now, 120),
              LockScreenAddOnStatus(Status::Connected{"1.2.0"}));
}

TEST(LockScreenAddOnStatus, OrdersVersionsByTheirNumbers) {
    // Each row asks whether the first version is at least the second. Components compare as
    // numbers, so 1.10 beats 1.9, and a shorter version is padded with zeros. Pieces such as "x"
    // or "0-beta" do not rank below zero, whereas "-1" is read as a negative number and makes 1.-1
    // lower than 1.0.
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {"1.0", "1.0.0", true},    {"1.0.0", "1.0", true},
        {"1.10", "1.9", true},     {"1.9", "1.10", false},
        {"2", "1.9.9", true},      {"1.0.0-beta", "1.0.0", true},
        {"", "0", true},           {"0", "", true},
        {"1.-1", "1.0", false},    {"1.x", "1.0", true},
        {"1.+2", "1.2", true},     {"1.+-1", "1.0", true},
        {"1..2", "1.0.2", true},   {"1.99999999999999999999", "1.0", true},
        {"0.9.5", "1.0.0", false},
    };
    for (const auto& [version, minimum, atLeast] : cases)
        EXPECT_EQ(LockScreenAddOnStatus::isVersion(version, minimum), atLeast)
            << version << " vs " << minimum;
    // The empty piece between two dots keeps its place as a zero, and an empty version yields a
    // single zero, not an empty list.
    EXPECT_THAT(LockScreenAddOnStatus::versionComponents("1..2"), testing::ElementsAre(1, 0, 2));
    EXPECT_THAT(LockScreenAddOnStatus::versionComponents(""), testing::ElementsAre(0));

    LockScreenAddOnSighting old = seen(0);
    old.addOnVersion = "0.9.5";
    // The warning carries the minimum version to ask for. Meeting the minimum exactly, or having
    // no sighting at all, gives none.
    EXPECT_EQ(LockScreenAddOnStatus::updateWarning(old, "1.0.0"), "1.0.0");
    old.addOnVersion = "1.0.0";
    EXPECT_EQ(LockScreenAddOnStatus::updateWarning(old, "1.0.0"), std::nullopt);
    EXPECT_EQ(LockScreenAddOnStatus::updateWarning(std::nullopt, "1.0.0"), std::nullopt);
}

TEST(LockScreenHelloOutcome, DeliversARemovalOnlyToTheInstallationItWasMeantFor) {
    using Id = std::optional<std::string>;
    // Columns: removal requested, installation it targets, installation saying hello, whether that
    // hello supersedes a removal, expected outcome. Without a request the other columns do not
    // matter. With one, the supersede flag wins even when the identifiers match; after that, only
    // two known and different identifiers supersede. If either is absent, the removal is
    // delivered.
    const std::tuple<bool, Id, Id, bool, Outcome> cases[] = {
        {false, "a", "b", false, Outcome::answer},
        {false, std::nullopt, std::nullopt, true, Outcome::answer},
        {true, "a", "a", true, Outcome::supersedeRemoval},
        {true, "a", std::nullopt, false, Outcome::deliverRemoval},
        {true, std::nullopt, "a", false, Outcome::deliverRemoval},
        {true, "a", "a", false, Outcome::deliverRemoval},
        {true, "a", "b", false, Outcome::supersedeRemoval},
    };
    for (const auto& [requested, target, hello, supersedes, outcome] : cases)
        EXPECT_EQ(decideHelloOutcome(requested, target, hello, supersedes), outcome);
    EXPECT_TRUE(recordsSighting(Outcome::answer));
    EXPECT_TRUE(recordsSighting(Outcome::supersedeRemoval));
    // A hello that is answered with a removal must not count as a fresh sighting.
    EXPECT_FALSE(recordsSighting(Outcome::deliverRemoval));
}

TEST(LockScreenConfigurationBuilder, NeverShowsThePlayerOfAnAddOnBeingRemoved) {
    using LockScreenConfigurationBuilder::configuration;
    // A requested removal forces isEnabled to false whatever the first argument says. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(configuration(true, true), (LockScreenAddOnConfiguration{false, true, "1.0.0"}));
    EXPECT_EQ(configuration(false, true), (LockScreenAddOnConfiguration{false, true, "1.0.0"}));
    EXPECT_EQ(configuration(true, false), (LockScreenAddOnConfiguration{true, false, "1.0.0"}));
    EXPECT_EQ(configuration(false, false), (LockScreenAddOnConfiguration{false, false, "1.0.0"}));
}

TEST(LockScreenAddOnSighting, ForgetsOnlyAnUnreadableInstallIdentifier) {
    const auto read = [](std::string_view json) {
        return XPCCodableHelpers::decode<LockScreenAddOnSighting>(asBytes(json));
    };
    // Left without its closing brace so that each case can append its own installID, or just the
    // brace.
    const std::string_view body =
        R"({"addOnVersion":"1.2.0","macOSVersion":"26.1.0","supportsThisMacOS":true,"date":"2026-09-21T14:13:20Z")";
    const LockScreenAddOnSighting expected{"1.2.0", "26.1.0", true, now, std::nullopt};
    EXPECT_EQ(read(std::string(body) + "}"), expected);
    // An installID of the wrong type is dropped and the rest of the sighting survives, while a
    // missing date or a mistyped flag rejects it all.
    EXPECT_EQ(read(std::string(body) + R"(,"installID":42})"), expected);
    EXPECT_EQ(read(std::string(body) + R"(,"installID":{"a":1}})"), expected);
    EXPECT_EQ(read(R"({"addOnVersion":"1.2.0","macOSVersion":"26.1.0","supportsThisMacOS":true})"),
              std::nullopt);
    EXPECT_EQ(
        read(
            R"({"addOnVersion":"1.2.0","macOSVersion":"26.1.0","supportsThisMacOS":"yes","date":"2026-09-21T14:13:20Z"})"),
        std::nullopt);

    for (const auto& sighting : {expected, seen(0)})
        EXPECT_EQ(XPCCodableHelpers::decode<LockScreenAddOnSighting>(*XPCCodableHelpers::encode(sighting)),
                  sighting);
    // An absent identifier is left out entirely, not written as null.
    EXPECT_THAT(asText(*XPCCodableHelpers::encode(expected)), testing::Not(testing::HasSubstr("installID")));
}

/// A launcher that notes each start, and fails when told to.
struct RecordingLauncher {
    // Shared with the launcher that value() returns, which may outlive or be copied from this
    // object, so starts noted there are visible here.
    std::shared_ptr<std::vector<Path>> launched = std::make_shared<std::vector<Path>>();
    bool fails = false;

    LockScreenAddOnLauncher value() const {
        return {.launch = [launched = launched, fails = fails](Path bundle) -> Task<void> {
            // Noted before the failure check, so a start that fails is recorded as well.
            launched->push_back(bundle);
            if (fails)
                throw FileError("open", bundle, ENOENT);
            // Makes the lambda a coroutine; without it, this would be a plain function that ends
            // without returning its Task.
            co_return;
        }};
    }
};

TEST(LockScreenAddOnRemovalLaunch, StartsAnAddOnThatHasNotBeenSeenForAWhile) {
    const Path home = "/home/some one";
    const Path application =
        home / "Library/Application Support/pl.brindlemoss.Lyrewave.LockScreenAddOn/Lyrewave Lock Screen.app";
    // The limits match those of the status test: a connected add-on is left alone, one unseen for
    // over 90 seconds or never seen is started.
    const std::pair<std::optional<LockScreenAddOnSighting>, bool> cases[] = {
        {seen(90), false}, {seen(-10), false}, {seen(90.5), true}, {std::nullopt, true}};
    for (const auto& [sighting, launches] : cases) {
        const RecordingLauncher launcher;
        EXPECT_EQ(await(LockScreenAddOnRemovalLaunch::deliver(sighting, now, home, launcher.value())),
                  launches);
        EXPECT_EQ(*launcher.launched, launches ? std::vector{application} : std::vector<Path>{});
    }
    // Two of the four cases launch, and each leaves one line.
    EXPECT_EQ(logCount("launched the lock-screen add-on to deliver its removal"), 2u);
}

TEST(LockScreenAddOnRemovalLaunch, LogsAFailedStartAndLeavesTheRemovalPending) {
    const RecordingLauncher launcher{.fails = true};
    // The launcher's error does not reach the caller; it becomes a false result and one log line.
    EXPECT_FALSE(
        await(LockScreenAddOnRemovalLaunch::deliver(std::nullopt, now, "/home/x", launcher.value())));
    const auto lines = logLines();
    ASSERT_EQ(std::ranges::count_if(lines,
                                    [](const std::string& line) { return line.contains("couldn't launch"); }),
              1);
    EXPECT_THAT(lines,
                testing::Contains(testing::AllOf(
                    testing::StartsWith("error LyrewaveKit LockScreenAddOn: couldn't launch the lock-screen "
                                        "add-on to deliver its removal (it stays pending): "),
                    testing::EndsWith(": No such file or directory"))));
}

TEST(LockScreenAddOnLauncher, StartsTheBundlesProgramAndFailsForAMissingOne) {
    const Path bundle = Folders::home() / "Library/Application Support/Lyre wave/Lyrewave Lock Screen.app";
    // The launcher has to take the program's name from this plist. Both the name and the path
    // contain spaces, so they must be passed on unsplit.
    writeFile(bundle / "Contents/Info.plist",
              R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
              R"(<key>CFBundleExecutable</key><string>Lock Screen</string></dict></plist>)");
    const Path program = bundle / "Contents/bin/Lock Screen";
    // The script writes its argument count beside itself, so "0" proves that it ran and was given
    // no arguments.
    writeFile(program, "#!/bin/sh\necho \"$#\" > \"$0.ran\"\n");
    fs::permissions(program, fs::perms::owner_all);

    const auto launcher = LockScreenAddOnLauncher::liveValue();
    await(launcher.launch(bundle));
    // The shell creates the file before echo fills it, so existence alone could be seen too early.
    ASSERT_TRUE(waitUntil([&] {
        return fs::exists(program.string() + ".ran") && !readFile(program.string() + ".ran").empty();
    }));
    EXPECT_EQ(readFile(program.string() + ".ran"), "0\n");
    EXPECT_THROW(await(launcher.launch(bundle.parent_path() / "Missing.app")), FileError);
}

TEST(LockScreenAddOnLauncher, ReportsItsPlaceholder) {
    EXPECT_THROW(await(LockScreenAddOnLauncher::placeholderValue().launch("/x")), std::logic_error);
    EXPECT_TRUE(logged("Unimplemented: 'LockScreenAddOnLauncher.launch'"));
    // The logged message was expected here, so it is removed again.
    clearLog();
}

TEST(LockScreenAddOnInstallLocation, UsesTheUserDatabasesHome) {
    const Path home = LockScreenAddOnInstallLocation::realHomeDirectory();
    EXPECT_TRUE(home.is_absolute());
    // Normalised so that dot segments or doubled slashes cannot make one directory look like two.
    EXPECT_NE(home.lexically_normal(), Folders::home().lexically_normal());
}

} // namespace
} // namespace lyrewave::test
