/*
 * Checks how the title cache answers from memory and what it leaves in its JSON file. The tests go
 * through lookup and store, which block on the cache's tasks, and read the file back with stored.
 * Stamps are the thread through them: a hit or a store takes the next number, and the lowest
 * numbers leave when there are too many titles. A test that rewrites the file after using its
 * cache makes a new one, since a used cache answers from memory.
 */
#include "LyrewaveKit/TitleCleaner/TitleCleanerCache.h"
#include "Platform/Coding/Json.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

/// Title to cleaned title and stamp, as another process reads the file.
using Stored = std::map<std::string, std::pair<std::string, std::int64_t>>;

// Dereferences what it finds unchecked, so the file must be an object whose entries hold a text
// cleaned and an integer lastUsed.
Stored stored(const Path& file) {
    Stored entries;
    for (const auto& [title, entry] : *Json::parse(Files::read(file)).getIf<Json::Object>())
        entries[title] = {*entry.find("cleaned")->getIf<std::string>(),
                          *entry.find("lastUsed")->getIf<std::int64_t>()};
    return entries;
}

// Stamps come as text, so that a test can write 18446744073709551615, which std::int64_t cannot
// hold. Titles go in unescaped and must have no quotes or backslashes.
std::string
fileText(std::initializer_list<std::tuple<std::string_view, std::string_view, std::string_view>> list) {
    std::string text = "{";
    for (const auto& [title, cleaned, stamp] : list)
        text += (text.size() > 1 ? "," : "") + std::string("\"") + std::string(title) +
                R"json(":{"cleaned":")json" + std::string(cleaned) + R"json(","lastUsed":)json" +
                std::string(stamp) + "}";
    return text + "}";
}

class TitleCleanerCacheTest : public testing::Test {
protected:
    std::optional<std::string> lookup(std::string title) { return await(cache->lookup(std::move(title))); }
    void store(std::string cleaned, std::string title) {
        await(cache->store(std::move(cleaned), std::move(title)));
    }

    Path folder = Folders::data() / "Lyrewave";
    Path file = folder / "TitleCleanerCache.json";
    std::shared_ptr<TitleCleanerCache> cache = std::make_shared<TitleCleanerCache>(std::nullopt, 500);
};

TEST_F(TitleCleanerCacheTest, MakesItsFolderAndFileAtTheFirstStore) {
    EXPECT_EQ(cache->fileURL(), file);
    EXPECT_EQ(lookup("Afterlife (Live)"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder));
    store("Afterlife", "Afterlife (Live)");
    EXPECT_EQ(stored(file), (Stored{{"Afterlife (Live)", {"Afterlife", 1}}}));
    EXPECT_EQ(readFile(file), R"json({"Afterlife (Live)":{"cleaned":"Afterlife","lastUsed":1}})json");
    EXPECT_EQ(lookup("Afterlife (Live)"), "Afterlife");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(TitleCleanerCacheTest, StampsHitsInMemoryAndWritesThemWithTheNextStore) {
    // The fixture's cache already exists here, so its file has to be read at first use and not at
    // construction. The largest stamp is 9: the hit on A takes 10 and the store of D takes 11,
    // while the miss takes none.
    writeFile(file, fileText({{"A", "a", "5"}, {"B", "b", "9"}, {"C", "c", "7"}}));
    EXPECT_EQ(lookup("A"), "a");
    const auto before = readFile(file);
    EXPECT_EQ(lookup("D"), std::nullopt);
    EXPECT_EQ(readFile(file), before);
    store("d", "D");
    EXPECT_EQ(stored(file), (Stored{{"A", {"a", 10}}, {"B", {"b", 9}}, {"C", {"c", 7}}, {"D", {"d", 11}}}));
}

TEST_F(TitleCleanerCacheTest, StartsEmptyFromADamagedFileAndReplacesItAtTheNextStore) {
    // One bad entry costs the whole file: where B is an array, A is lost too, though its own entry
    // is well formed. The store that follows gets stamp 1, so the numbering starts afresh as well.
    const std::string damaged[] = {
        R"json({"A":{"cleaned":"a","lastUsed":1},"B":{"cleaned":"b","last)json",
        R"json({"A":{"cleaned":"a"}})json",
        R"json({"A":{"cleaned":"a","lastUsed":-1}})json",
        R"json({"A":{"cleaned":"a","lastUsed":1.5}})json",
        R"json({"A":{"cleaned":"a","lastUsed":"1"}})json",
        R"json({"A":{"cleaned":"a","lastUsed":1e20}})json",
        // One past the largest stamp, which a double cannot tell from the largest.
        R"json({"A":{"cleaned":"a","lastUsed":18446744073709551616}})json",
        R"json({"A":{"cleaned":7,"lastUsed":1}})json",
        R"json({"A":{"cleaned":"a","lastUsed":1},"B":[]})json",
        R"json([{"cleaned":"a","lastUsed":1}])json",
        "",
        "\xFF",
    };
    for (const std::string& text : damaged) {
        writeFile(file, text);
        cache = std::make_shared<TitleCleanerCache>(std::nullopt, 500);
        EXPECT_EQ(lookup("A"), std::nullopt) << text;
        EXPECT_EQ(readFile(file), text);
        store("dive", "Dive (Live)");
        EXPECT_EQ(stored(file), (Stored{{"Dive (Live)", {"dive", 1}}})) << text;
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(TitleCleanerCacheTest, ReadsStampsUpToTheLargestAndNumbersThemAnewWhenNoRoomIsLeft) {
    // B holds the largest unsigned 64-bit number, so nothing is left for the hit on A. Numbered
    // anew in their old order, A is 1 and B is 2; the hit then gives A 3 and the store gives D 4.
    writeFile(file, fileText({{"A", "a", "3"}, {"B", "b", "18446744073709551615"}}));
    EXPECT_EQ(lookup("A"), "a");
    store("d", "D");
    EXPECT_EQ(stored(file), (Stored{{"A", {"a", 3}}, {"B", {"b", 2}}, {"D", {"d", 4}}}));

    // Room for one stamp more: the hit takes it, and the store that follows numbers them anew, so that
    // the file never holds a stamp that it cannot read back.
    writeFile(file, fileText({{"A", "a", "9223372036854775806"}, {"B", "b", "4"}}));
    cache = std::make_shared<TitleCleanerCache>(std::nullopt, 500);
    // The hit takes 9223372036854775807, the largest signed 64-bit number. The store then
    // renumbers B to 1 and A to 2, and D gets 3.
    EXPECT_EQ(lookup("A"), "a");
    store("d", "D");
    EXPECT_EQ(stored(file), (Stored{{"A", {"a", 2}}, {"B", {"b", 1}}, {"D", {"d", 3}}}));
    cache = std::make_shared<TitleCleanerCache>(std::nullopt, 500);
    EXPECT_EQ(lookup("A"), "a");
}

TEST_F(TitleCleanerCacheTest, DropsTheLeastRecentlyUsedBeyondItsCapacity) {
    std::string text = "{";
    // 7919 and 502 share no factor, so the stamps are the numbers 1 to 502, once each, in a
    // shuffled order. T0 gets 1, the oldest.
    for (int index = 0; index < 502; ++index)
        text += (index > 0 ? "," : "") + fmt::format(R"json("T{}":{{"cleaned":"t","lastUsed":{}}})json",
                                                     index, (index * 7919) % 502 + 1);
    writeFile(file, text + "}");
    // More than the capacity is read whole, and serves lookups.
    EXPECT_EQ(lookup("T0"), "t");
    EXPECT_EQ(lookup("T501"), "t");
    store("n", "New");
    const auto kept = stored(file);
    EXPECT_EQ(kept.size(), 500U);
    // Three went: those with the oldest stamps once the hit had given T0 a new one.
    for (int index = 0; index < 502; ++index) {
        // The hits moved T0 from 1 to 503 and T501 from 114 to 504, so of the 503 titles that
        // include the new one, those with stamps 2, 3 and 4 are the three to go.
        const int stamp = (index * 7919) % 502 + 1;
        EXPECT_EQ(kept.contains(fmt::format("T{}", index)), index == 0 || stamp > 4) << index;
    }
    store("n2", "New");
    EXPECT_EQ(stored(file).size(), 500U);
    EXPECT_EQ(lookup("New"), "n2");
}

TEST_F(TitleCleanerCacheTest, KeysCanonicallyEquivalentTitlesAsOneAndKeepTheirBytes) {
    store("Café", "Caf\u00E9 (Live)");
    EXPECT_EQ(lookup("Cafe\u0301 (Live)"), "Café");
    EXPECT_EQ(lookup("café (Live)"), std::nullopt);
    EXPECT_EQ(lookup("Café (Live) "), std::nullopt);
    // The second spelling finds the first one's entry and replaces its key as well as its value.
    // std::map compares bytes, so a size of one below means one key in the file.
    store("Cafe\u0301", "Cafe\u0301 (Live)");
    EXPECT_EQ(lookup("Caf\u00E9 (Live)"), "Cafe\u0301");
    const auto inFile = stored(file);
    EXPECT_EQ(inFile.size(), 1U);
    EXPECT_EQ(inFile.begin()->first, "Cafe\u0301 (Live)");

    // A file that holds both spellings keeps the more recently used.
    writeFile(file, fileText({{"Caf\u00E9", "new", "8"}, {"Cafe\u0301", "old", "2"}}));
    cache = std::make_shared<TitleCleanerCache>(std::nullopt, 500);
    EXPECT_EQ(lookup("Cafe\u0301"), "new");
}

TEST_F(TitleCleanerCacheTest, KeepsATitleThatIsNotUTF8OutOfTheFileAndGoesOnSaving) {
    store("Bad\xFF", "Bad\xFF (Live)");
    store("Good", "Good (Live)");
    EXPECT_EQ(lookup("Bad\xFF (Live)"), "Bad\xFF");
    EXPECT_EQ(stored(file), (Stored{{"Good (Live)", {"Good", 2}}}));
    store("Fine", "Fine (Live)");
    EXPECT_EQ(stored(file).size(), 2U);
    // Three stores, three lines: the bad title stays in memory and is left out again at each save,
    // while the others are still written.
    EXPECT_EQ(logCount("error LyrewaveKit TitleCleanerCache: Failed to save title cleaner cache: <private>"),
              3U);
}

TEST_F(TitleCleanerCacheTest, LogsAFailedSaveAndGoesOnAnsweringFromMemory) {
    writeFile(folder, "not a folder");
    store("Afterlife", "Afterlife (Live)");
    store("Dive", "Dive (Live)");
    EXPECT_EQ(logCount("error LyrewaveKit TitleCleanerCache: Failed to save title cleaner cache: <private>"),
              2U);
    EXPECT_EQ(lookup("Afterlife (Live)"), "Afterlife");
    EXPECT_EQ(lookup("Dive (Live)"), "Dive");
    EXPECT_EQ(readFile(folder), "not a folder");
}

TEST_F(TitleCleanerCacheTest, TakesAnyFolderAndAnswersManyCallersOneAtATime) {
    const Path elsewhere = scratchFolder() / "deep" / "er";
    cache = std::make_shared<TitleCleanerCache>(elsewhere, 500);
    // The 200 stores run on the pool and may overlap. Two that worked on the same state would
    // share a stamp or lose a title, so 200 titles with 200 different stamps, the highest 200,
    // show that they took turns.
    std::vector<TaskHandle<>> stores;
    for (int index = 0; index < 200; ++index)
        stores.push_back(spawn(
            poolExecutor(), [cache = cache, index] { return cache->store("c", fmt::format("T{}", index)); }));
    for (const auto& task : stores)
        await(task);
    const auto inFile = stored(elsewhere / "TitleCleanerCache.json");
    EXPECT_EQ(inFile.size(), 200U);
    std::set<std::int64_t> stamps;
    for (const auto& [title, entry] : inFile)
        stamps.insert(entry.second);
    EXPECT_EQ(stamps.size(), 200U);
    EXPECT_EQ(*stamps.rbegin(), 200);
}

} // namespace
} // namespace lyrewave::test
