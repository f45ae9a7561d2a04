/*
 * Checks a widget's shared store from both sides, with a separate peer process writing or reading
 * while this process does the other half. Playback state and theme go through the settings suite
 * and the artwork through a file beside it, so the tests look at how the two stay together.
 * Numbered samples tell from their content which write they came from, which makes torn or mixed
 * data visible after a kill. The later tests damage the stored values, the folder or the suite
 * itself and then check what is read and what is logged.
 */
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/NowPlaying/WidgetStore/WidgetSharedStore.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/LyrewaveKit/NowPlaying/WidgetStore/StoreSamples.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// Dereferences without a check, so it is only for tests in which the suite can be opened. The
// store itself takes the optional and is also tested without one.
[[nodiscard]] Defaults suite() {
    return *Defaults::domain(SharedDefaults::suiteName);
}

// Where the artwork file lands when a store is made with std::nullopt as its folder. A store with
// a folder of its own leaves this path alone.
[[nodiscard]] Path container() {
    return Folders::data() / std::string(SharedDefaults::suiteName);
}

// Uses the encoder the peer prints with, so that whole output lines can be compared as text.
[[nodiscard]] std::string json(const auto& value) {
    return std::string(asText(XPCCodableHelpers::encoder().encode(value)));
}

/// What another process reads, line by line.
[[nodiscard]] std::vector<std::string> readInAnotherProcess() {
    // EXPECT is used here because gtest's ASSERT macros return without a value and so don't
    // compile in a function that returns one. After a failed run the lines printed so far are
    // still returned.
    ChildProcess reader({WIDGET_STORE_PEER, "read"});
    EXPECT_EQ(reader.wait(), 0) << reader.errors();
    std::vector<std::string> lines;
    std::istringstream output(reader.output());
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

TEST(WidgetSharedStore, HandsStateArtworkAndThemeToAnotherProcess) {
    // The writer has ended before anything is read, so the values can only come from what it
    // stored.
    ChildProcess writer({WIDGET_STORE_PEER, "write", "7"});
    ASSERT_EQ(writer.wait(), 0) << writer.errors();

    // Built again here from the number 7. The peer prints just size and sum, which keeps half a
    // megabyte out of the output while still covering each byte.
    const Bytes artwork = StoreSamples::artwork(7);
    EXPECT_THAT(readInAnotherProcess(),
                testing::ElementsAre("state " + json(StoreSamples::state(7)),
                                     "artwork " + std::to_string(artwork.size()) + " " +
                                         std::to_string(StoreSamples::sum(artwork)),
                                     "theme " + json(StoreSamples::theme(7))));
    // And this process reads the same bytes from the same home.
    const WidgetRenderModel model = WidgetSharedStore{suite(), std::nullopt}.read();
    EXPECT_EQ(model.state(), StoreSamples::state(7));
    EXPECT_EQ(model.artworkData(), artwork);
    EXPECT_EQ(model.theme(), StoreSamples::theme(7));
    EXPECT_TRUE(fs::exists(container() / "widget-artwork.jpg"));
}

TEST(WidgetSharedStore, AWriterKilledAtAnyMomentLeavesAWholeStateAndAWholeArtwork) {
    for (int round = 0; round < 12; ++round) {
        // Each round starts at 1 again on top of what the last round left. Waiting for one whole
        // write makes sure those leftovers are replaced; otherwise an artwork 9 could stand beside
        // state 1 and fail the check below.
        ChildProcess writer({WIDGET_STORE_PEER, "write-loop"});
        // One whole write at least, then a kill somewhere in the ones after it.
        ASSERT_TRUE(writer.waitForOutput("wrote " + std::to_string(1 + round % 3) + "\n"));
        // SIGKILL can't be caught, so the writer gets no chance to finish a write or tidy up.
        // Rounds 0, 1 and 2 kill after writes 1, 2 and 3, and round 3 after write 1 again.
        writer.signal(SIGKILL);
        // A child ended by a signal is reported as 128 plus the signal's number, here 128 + 9 =
        // 137.
        EXPECT_EQ(writer.wait(), 128 + SIGKILL);

        const WidgetRenderModel model = WidgetSharedStore{suite(), std::nullopt}.read();
        ASSERT_TRUE(model.hasTrack()) << "round " << round;
        // The sample state carries its number as the position, so the expected state can be
        // rebuilt from the one that was read and compared in full.
        const auto number = static_cast<std::int64_t>(model.state().playerPosition);
        EXPECT_EQ(model.state(), StoreSamples::state(number)) << "round " << round;
        ASSERT_TRUE(model.artworkData()) << "round " << round;
        // Gives no number unless all bytes match the artwork made for the number in the first
        // eight, so a file cut short or mixed from two writes ends up here as nullopt.
        const std::optional<std::int64_t> artwork = StoreSamples::artworkNumber(*model.artworkData());
        ASSERT_TRUE(artwork) << "a torn artwork file in round " << round;
        // The artwork follows its state, so it is the state's or the one before.
        EXPECT_TRUE(*artwork == number || *artwork == number - 1) << *artwork << " beside " << number;
        // Theme numbers start at 1. The peer writes the theme after the playback, so a kill can
        // leave it behind the state and its exact number isn't compared.
        EXPECT_GE(model.theme().cardCornerRadius, 1) << "a theme that was written";
    }
}

TEST(WidgetSharedStore, ReadsADamagedStoredStateAsTheDefaultsWithoutItsArtwork) {
    WidgetSharedStore store{suite(), std::nullopt};
    store.writePlayback(StoreSamples::state(3), StoreSamples::artwork(3));
    // The file has to be there before the damage, so that a missing artwork below means it was
    // withheld and not that it never existed.
    ASSERT_TRUE(fs::exists(container() / "widget-artwork.jpg"));

    const std::pair<std::string_view, std::function<void()>> damages[] = {
        {"not JSON",
         [] { suite().set(SharedDefaultsKey::widgetKitPlayerState, PropertyList(toBytes("{\"track"))); }},
        {"a state without its player state",
         [] {
             suite().set(SharedDefaultsKey::widgetKitPlayerState, PropertyList(toBytes(R"({"volume": 50})")));
         }},
        {"text instead of data",
         [] { suite().set(SharedDefaultsKey::widgetKitPlayerState, PropertyList(std::string("{}"))); }},
        {"a settings file that is no property list",
         [] {
             // The file is overwritten past the Defaults object, so synchronize comes after the
             // write and not before it.
             Defaults defaults = suite();
             writeFile(Folders::configuration() / "lyrewave" /
                           (std::string(SharedDefaults::suiteName) + ".plist"),
                       "<?xml garbage");
             defaults.synchronize();
         }},
    };
    // The damages pile up in this order and the state isn't repaired between them. No theme is
    // stored in this test, so the default theme is expected throughout.
    for (const auto& [name, damage] : damages) {
        damage();
        const WidgetRenderModel model = store.read();
        EXPECT_EQ(model.state(), LyrewavePlayerState::empty()) << name;
        EXPECT_EQ(model.artworkData(), std::nullopt) << name;
        EXPECT_EQ(model.theme(), WidgetTheme::default_()) << name;
        EXPECT_THAT(readInAnotherProcess(), testing::Contains("artwork none")) << name;
    }
    // A damaged value is read as the defaults without a log line.
    EXPECT_EQ(logCount("WidgetSharedStore"), 0U);
}

TEST(WidgetSharedStore, KeepsTheArtworkBytesAsTheyCameAndRemovesTheFileWithoutArtwork) {
    const Path folder = scratchFolder() / "artwork";
    Files::createDirectories(folder);
    WidgetSharedStore store{suite(), folder};
    const Path file = folder / "widget-artwork.jpg";

    // PNG signature bytes go into a file named .jpg and come back unchanged, so the store neither
    // checks nor converts the format.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    store.writePlayback(StoreSamples::state(1), png);
    EXPECT_EQ(Files::read(file), png);
    EXPECT_EQ(store.read().artworkData(), png);

    // Empty bytes and std::nullopt differ: the first writes an empty file, the second removes the
    // file.
    store.writePlayback(StoreSamples::state(2), Bytes{});
    EXPECT_TRUE(fs::exists(file)) << "empty bytes are still artwork";
    EXPECT_EQ(store.read().artworkData(), Bytes{});

    store.writePlayback(StoreSamples::state(3), std::nullopt);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.read().state(), StoreSamples::state(3));
    EXPECT_EQ(store.read().artworkData(), std::nullopt);
    // By now the file is gone, so this second write without artwork covers the removal of a file
    // that doesn't exist.
    store.writePlayback(StoreSamples::state(4), std::nullopt);
    EXPECT_FALSE(fs::exists(container())) << "the shared container is never touched";
    EXPECT_EQ(logCount("WidgetSharedStore"), 0U) << "no file to remove is no failure";
}

TEST(WidgetSharedStore, LogsWhatItCannotWriteAndKeepsTheRest) {
    // The folder is never created, so the artwork can't be written while the state, which goes to
    // the suite, still can.
    WidgetSharedStore store{suite(), scratchFolder() / "missing"};
    store.writePlayback(StoreSamples::state(1), StoreSamples::artwork(1));
    EXPECT_EQ(logCount("writePlayback: failed to write artwork file: Couldn't write"), 1U);
    EXPECT_EQ(store.read().state(), StoreSamples::state(1)) << "the state was stored";

    LyrewavePlayerState unwritable = StoreSamples::state(2);
    // JSON has no form for NaN, so encoding fails. State 1 must survive, which shows that the old
    // value isn't cleared before the new one is encoded.
    unwritable.playerPosition = NAN;
    store.writePlayback(unwritable, std::nullopt);
    EXPECT_EQ(logCount("writePlayback: failed to encode player state"), 1U);
    EXPECT_EQ(store.read().state(), StoreSamples::state(1)) << "nothing written";

    WidgetTheme odd = WidgetTheme::default_();
    odd.cardCornerRadius = INFINITY;
    store.writeTheme(odd);
    EXPECT_EQ(logCount("writeTheme: failed to encode theme"), 1U);

    // A stored theme without one of its keys reads as the default, silently.
    clearLog();
    // Takes a valid encoded theme apart and drops one key, so the missing key is the only reason
    // to refuse it.
    Json::Object partial =
        *Json::parse(XPCCodableHelpers::encoder().encode(StoreSamples::theme(5))).getIf<Json::Object>();
    partial.erase("progressStyle");
    // Stored directly in the suite, since writeTheme takes a whole WidgetTheme and couldn't
    // produce this value.
    suite().set(SharedDefaultsKey::widgetKitTheme, PropertyList(Json(partial).serialize()));
    EXPECT_EQ(store.readTheme(), WidgetTheme::default_());
    store.writeTheme(StoreSamples::theme(5));
    EXPECT_EQ(store.readTheme(), StoreSamples::theme(5));
    EXPECT_EQ(logCount("WidgetSharedStore"), 0U);
}

TEST(WidgetSharedStore, WithoutTheSuiteWritesNothingAndReadsTheDefaults) {
    WidgetSharedStore store{std::nullopt, std::nullopt};
    store.writePlayback(StoreSamples::state(1), StoreSamples::artwork(1));
    store.writeTheme(StoreSamples::theme(1));
    EXPECT_EQ(logCount("writePlayback: App-Group UserDefaults unavailable"), 1U);
    EXPECT_EQ(logCount("writeTheme: App-Group UserDefaults unavailable"), 1U);
    // Without the suite the artwork is skipped too, so no picture is left behind without a state.
    EXPECT_FALSE(fs::exists(container() / "widget-artwork.jpg"));

    const WidgetRenderModel model = store.read();
    // Matches the line with its level and category, and counts it once although read() needs both
    // the state and the theme.
    EXPECT_EQ(
        logCount("error pl.brindlemoss.Lyrewave WidgetSharedStore: read: App-Group UserDefaults unavailable"),
        1U);
    EXPECT_EQ(model.state(), LyrewavePlayerState::empty());
    EXPECT_EQ(model.state().volume, 50);
    EXPECT_EQ(model.state().playerState, XPCPlayerState::stopped);
    EXPECT_EQ(model.artworkData(), std::nullopt);
    EXPECT_EQ(model.theme(), WidgetTheme::default_());
    EXPECT_EQ(store.readTheme(), WidgetTheme::default_());
}

} // namespace
} // namespace lyrewave::test
