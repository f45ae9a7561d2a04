/*
 * Checks the order in which a title is cleaned: cache, then model, then fallback, with the result
 * stored under the raw title. The chain tests call cleanTitle in this process with model and
 * fallback functions that record what they are asked, so the lengths of those records tell how far
 * a title went. The live tests mostly start the lyrewave-clean-titles program, whose runs hand
 * titles on through the cache file, and count log lines for the same purpose. A file's version,
 * inode and time included, tells whether a hit wrote anything.
 */
#include "LyrewaveKit/TitleCleaner/FoundationModelTitleCleaner.h"
#include "LyrewaveKit/TitleCleaner/TitleCleanerClient.h"
#include "Platform/Coding/Json.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

// Logged once for each title that gets past the cache to the model, so its count tells how many
// were not answered from the cache.
constexpr std::string_view unavailableLine =
    "debug LyrewaveKit FoundationModelTitleCleaner: Foundation model unavailable, falling back to regex";

/// What identifies one version of a file: a rewrite renames a new file into place.
struct FileVersion {
    ino_t inode = 0;
    timespec modified{};
    std::string content;

    // Content alone would miss a rewrite with the same bytes; the inode and the time show it.
    // timespec has no == in C++, so its two fields are compared.
    bool operator==(const FileVersion& other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && content == other.content;
    }
};

FileVersion versionOf(const Path& file) {
    struct stat status{};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return {status.st_ino, status.st_mtim, readFile(file)};
}

std::map<std::string, std::string> storedTitles(const Path& file) {
    std::map<std::string, std::string> titles;
    for (const auto& [title, entry] : *Json::parse(Files::read(file)).getIf<Json::Object>())
        titles[title] = *entry.find("cleaned")->getIf<std::string>();
    return titles;
}

class TitleCleanerChainTest : public testing::Test {
protected:
    // Sends one title through the chain. An empty modelAnswer means that the model gives none,
    // which passes the title to the fallback; an empty fallbackAnswer gives the title back as it
    // came.
    std::string clean(std::string title) {
        return await(TitleCleanerClient::cleanTitle(
            std::move(title), cache,
            [this](std::string raw) -> Task<std::optional<std::string>> {
                modelTitles.push_back(raw);
                co_return modelAnswer;
            },
            [this](std::string_view raw) {
                fallbackTitles.emplace_back(raw);
                return fallbackAnswer.value_or(std::string(raw));
            }));
    }

    Path file = scratchFolder() / "TitleCleanerCache.json";
    std::shared_ptr<TitleCleanerCache> cache = std::make_shared<TitleCleanerCache>(scratchFolder(), 500);
    std::optional<std::string> modelAnswer;
    std::optional<std::string> fallbackAnswer;
    std::vector<std::string> modelTitles;
    std::vector<std::string> fallbackTitles;
};

TEST_F(TitleCleanerChainTest, CleansANewTitleOnceAndThenAnswersFromTheCacheWithoutWriting) {
    modelAnswer = "Afterlife";
    EXPECT_EQ(clean("Afterlife (Live)"), "Afterlife");
    EXPECT_EQ(modelTitles, std::vector<std::string>{"Afterlife (Live)"});
    EXPECT_TRUE(fallbackTitles.empty());
    const FileVersion written = versionOf(file);

    // A different answer now, so that a second question to the model would show in the result.
    modelAnswer = "something else";
    EXPECT_EQ(clean("Afterlife (Live)"), "Afterlife");
    EXPECT_EQ(modelTitles.size(), 1U);
    EXPECT_EQ(versionOf(file), written);
}

TEST_F(TitleCleanerChainTest, GivesTheCachedTitleAsStoredAndNotAsTheValidatorSpellsIt) {
    // The capitals and the dash pass the validator, so a result respelled by it could be told from
    // the stored text.
    writeFile(file, R"json({"Afterlife (Live)":{"cleaned":"AFTERLIFE -","lastUsed":1}})json");
    EXPECT_EQ(clean("Afterlife (Live)"), "AFTERLIFE -");
    EXPECT_TRUE(modelTitles.empty());
}

TEST_F(TitleCleanerChainTest, ReplacesACachedTitleThatTheValidatorRejects) {
    // modelAnswer is left empty, so once the cached text is turned down the title goes on to the
    // fallback, and the accepted answer takes the old entry's place.
    writeFile(file, R"json({"Afterlife (Live)":{"cleaned":"Another Life","lastUsed":1}})json");
    fallbackAnswer = "Afterlife";
    EXPECT_EQ(clean("Afterlife (Live)"), "Afterlife");
    EXPECT_EQ(modelTitles.size(), 1U);
    EXPECT_EQ(fallbackTitles.size(), 1U);
    EXPECT_EQ(storedTitles(file), (std::map<std::string, std::string>{{"Afterlife (Live)", "Afterlife"}}));
}

TEST_F(TitleCleanerChainTest, StoresTheTitleUnchangedWhenNothingCleansIt) {
    EXPECT_EQ(clean("Live and Let Die"), "Live and Let Die");
    EXPECT_EQ(storedTitles(file),
              (std::map<std::string, std::string>{{"Live and Let Die", "Live and Let Die"}}));
    // The title was stored as its own cleaned form, so this call ends at the cache and the counts
    // below stay at one.
    EXPECT_EQ(clean("Live and Let Die"), "Live and Let Die");
    EXPECT_EQ(modelTitles.size(), 1U);
    EXPECT_EQ(fallbackTitles.size(), 1U);
}

TEST_F(TitleCleanerChainTest, NeverAnswersFromTheCacheWhatTheValidatorCannotAccept) {
    for (const std::string title : {"", "   ", " Song (Live)", "\u00A0Song"}) {
        EXPECT_EQ(clean(title), title);
        EXPECT_EQ(clean(title), title);
    }
    // Four titles, two calls each: the entry stored by the first call is turned down in the
    // second, so both go to model and fallback. Storing again replaces the entry, which leaves
    // four.
    EXPECT_EQ(modelTitles.size(), 8U);
    EXPECT_EQ(fallbackTitles.size(), 8U);
    EXPECT_EQ(storedTitles(file).size(), 4U);
}

TEST_F(TitleCleanerChainTest, KeepsTitlesThatDifferInCaseOrSpacesApart) {
    fallbackAnswer = "x";
    for (const std::string title : {"Song (Live)", "song (live)", "Song (Live) "})
        std::ignore = clean(title);
    EXPECT_EQ(storedTitles(file).size(), 3U);
    EXPECT_EQ(modelTitles.size(), 3U);
}

TEST(TitleCleanerClient, PlaceholderReportsItselfAndGivesTheTitleBack) {
    EXPECT_EQ(await(placeholderDependency<TitleCleanerClientKey>().clean("Afterlife (Live)")),
              "Afterlife (Live)");
    EXPECT_TRUE(logged("Unimplemented: 'TitleCleanerClient.clean'"));
    clearLog();
}

TEST(TitleCleanerClient, ReplacedInTheRegistryForItsReaders) {
    const DependencyOverride<TitleCleanerClientKey> replaced(
        TitleCleanerClient{.clean = [](std::string) -> Task<std::string> { co_return "replaced"; }});
    EXPECT_EQ(await(dependency<TitleCleanerClientKey>().clean("x")), "replaced");
}

// The live cleaner in programs of its own: the shipped resources, the system's model (which this
// platform lacks) and the cache file in the sandbox's application support folder.
class LiveTitleCleanerTest : public testing::Test {
protected:
    /// The cleaned titles that one run prints for the titles, given one a line.
    static std::vector<std::string> run(const std::vector<std::string>& titles) {
        ChildProcess cleaner({built("bin/lyrewave-clean-titles").string()});
        for (const std::string& title : titles)
            cleaner.sendLine(title);
        // Closing the input tells the program that the list has ended; its output is read after it
        // has exited.
        cleaner.closeInput();
        EXPECT_EQ(cleaner.wait(), 0) << cleaner.errors();
        std::vector<std::string> lines;
        // Named so that it outlives the view that walks over it. Text after the last newline is
        // not counted as a line.
        const std::string printed = cleaner.output();
        std::string_view output = printed;
        for (std::size_t end = 0; (end = output.find('\n')) != std::string_view::npos;
             output.remove_prefix(end + 1))
            lines.emplace_back(output.substr(0, end));
        return lines;
    }

    static std::vector<std::pair<std::string, std::string>> examples() {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string_view rest = FoundationModelTitleCleaner::instructions;
        rest.remove_prefix(rest.find("Examples:\n") + 10);
        while (!rest.empty()) {
            const std::string_view line = rest.substr(0, rest.find('\n'));
            // The last line may lack its newline; without the limit the view would be cut past its
            // end.
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
            // A line reads like "A (Live)" -> "A", here 17 characters long. The arrow text starts
            // at the closing quote, 9, so the title is the 8 characters from 1, and the cleaned
            // title is the 17 - 9 - 7 = 1 character from 9 + 6 = 15.
            const std::size_t arrow = line.find("\" -> \"");
            pairs.emplace_back(line.substr(1, arrow - 1), line.substr(arrow + 6, line.size() - arrow - 7));
        }
        for (const std::string_view tag : {"(Live at the Roxy)", "[Demo]", "<demo>", "(Remastered 2011)",
                                           "(Deluxe Edition)", "(Acoustic)", "(b-side)", "- Single Version"})
            pairs.emplace_back("Afterlife " + std::string(tag), "Afterlife");
        return pairs;
    }

    Path file = Folders::data() / "Lyrewave" / "TitleCleanerCache.json";
};

TEST_F(LiveTitleCleanerTest, CleansEveryExampleOfTheInstructionsThroughTheFallbackAndThenFromTheFile) {
    const auto pairs = examples();
    // Eight pairs come from the tags in examples, so 21 must have been read from the instructions.
    ASSERT_EQ(pairs.size(), 29U);
    std::vector<std::string> titles;
    std::vector<std::string> expected;
    for (const auto& [title, cleaned] : pairs) {
        titles.push_back(title);
        expected.push_back(cleaned);
    }
    EXPECT_EQ(run(titles), expected);
    EXPECT_EQ(logCount(unavailableLine), pairs.size());
    EXPECT_EQ(storedTitles(file).size(), pairs.size());
    const FileVersion written = versionOf(file);

    // A second process answers every title from the file, asks no model and writes nothing.
    clearLog();
    EXPECT_EQ(run(titles), expected);
    EXPECT_FALSE(logged(unavailableLine));
    EXPECT_EQ(versionOf(file), written);
}

TEST_F(LiveTitleCleanerTest, PreviewsWithTheLiveCleanerItself) {
    EXPECT_EQ(await(TitleCleanerClientKey::previewValue().clean("Dumb [Mixed]")), "Dumb");
    EXPECT_EQ(logCount(unavailableLine), 1U);
    // The registry's live value answers from the same cache in memory, with its file gone.
    ASSERT_TRUE(std::filesystem::remove(file));
    EXPECT_EQ(await(dependency<TitleCleanerClientKey>().clean("Dumb [Mixed]")), "Dumb");
    // Still the line from the preview: the second call was answered without the model.
    EXPECT_EQ(logCount(unavailableLine), 1U);
}

TEST_F(LiveTitleCleanerTest, KeepsFiveHundredTitlesAcrossProcesses) {
    std::vector<std::string> titles;
    // Runs to 500 inclusive, which makes 501 titles, one more than the cache keeps.
    for (int index = 0; index <= 500; ++index)
        titles.push_back(fmt::format("Song {} (Live)", index));
    const auto cleaned = run(titles);
    ASSERT_EQ(cleaned.size(), 501U);
    EXPECT_EQ(cleaned.back(), "Song 500");
    const auto stored = storedTitles(file);
    EXPECT_EQ(stored.size(), 500U);
    EXPECT_FALSE(stored.contains("Song 0 (Live)"));
    EXPECT_TRUE(stored.contains("Song 1 (Live)"));

    clearLog();
    // Song 500 is still in the file, while Song 0 went when the 501st title came. So one title
    // reaches the model, and storing it again pushes out Song 1, the oldest left.
    EXPECT_EQ(run({"Song 500 (Live)", "Song 0 (Live)"}), (std::vector<std::string>{"Song 500", "Song 0"}));
    EXPECT_EQ(logCount(unavailableLine), 1U);
    const auto after = storedTitles(file);
    EXPECT_EQ(after.size(), 500U);
    EXPECT_TRUE(after.contains("Song 0 (Live)"));
    EXPECT_FALSE(after.contains("Song 1 (Live)"));
}

TEST_F(LiveTitleCleanerTest, ReplacesADamagedFileAtTheFirstStore) {
    writeFile(file, R"json({"Dive (Live at Pine Street Theatre)":{"cleaned":"Nonsense","lastUs)json");
    EXPECT_EQ(run({"Dive (Live at Pine Street Theatre)"}), std::vector<std::string>{"Dive"});
    EXPECT_EQ(logCount(unavailableLine), 1U);
    EXPECT_EQ(storedTitles(file),
              (std::map<std::string, std::string>{{"Dive (Live at Pine Street Theatre)", "Dive"}}));
}

TEST_F(LiveTitleCleanerTest, LogsAFolderThatCannotBeMadeAndGoesOnAnswering) {
    writeFile(file.parent_path(), "in the way");
    // Three titles but two different ones, so there are two stores, each with a failed save.
    EXPECT_EQ(run({"Dumb [Mixed]", "Dumb [Mixed]", "Sliver (DEMO Version)"}),
              (std::vector<std::string>{"Dumb", "Dumb", "Sliver"}));
    EXPECT_EQ(logCount("error LyrewaveKit TitleCleanerCache: Failed to save title cleaner cache: <private>"),
              2U);
    // The second look-up was answered from memory.
    EXPECT_EQ(logCount(unavailableLine), 2U);
    EXPECT_EQ(readFile(file.parent_path()), "in the way");
}

} // namespace
} // namespace lyrewave::test
