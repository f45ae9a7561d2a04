/*
 * Checks how widget settings are stored, cached and merged with schema defaults, and when
 * follow-up rechecks fall due. The store tests write through one store, then look at the raw file
 * or read through a second store on the same folder, because the first would answer from its
 * cache. The last two tests need no files: one merges maps in memory, the other drives the recheck
 * schedule with hand-picked times.
 */
#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"
#include "LyrewaveKit/Widget/Settings/WidgetSettingsRecheck.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lyrewave::test {
namespace {

// The argument's own type decides what is stored, so callers spell it out: `std::int64_t{7}` is
// saved as 7, `std::string("7")` as "7".
WidgetSettingValue value(auto payload) {
    return {payload};
}

// Order and repeated identifiers pass through untouched, which the tests on duplicate settings
// rely on; `std::nullopt` declares a setting without a default.
WidgetSettingsSchema schema(std::vector<std::pair<std::string, std::optional<WidgetSettingValue>>> defaults) {
    WidgetSettingsSchema result;
    for (auto& [identifier, fallback] : defaults)
        result.schema.push_back({.settingId = identifier, .label = identifier, .defaultValue = fallback});
    return result;
}

class WidgetSettingsManagerTest : public testing::Test {
protected:
    Path folder = scratchFolder() / "WidgetSettings";
    WidgetSettingsManager store{folder};
    Path file = folder / "clock" / "settings.json";
};

TEST_F(WidgetSettingsManagerTest, SavesOnlyTheValuesItWasGiven) {
    EXPECT_EQ(await(store.loadSettings("clock")), WidgetSettings());
    EXPECT_TRUE(logged("No settings file for widget: clock"));
    await(store.setValue("volume", value(std::int64_t{7}), "clock"));
    await(store.setValue("label", value(std::string("7")), "clock"));
    // The keys come out sorted, label before volume, although volume was set first.
    EXPECT_EQ(readFile(file), "{\n  \"values\": {\n    \"label\": \"7\",\n    \"volume\": 7\n  }\n}");
    // Read back by another store, as another process would.
    WidgetSettingsManager other(folder);
    const WidgetSettings read = await(other.loadSettings("clock"));
    EXPECT_EQ(read["volume"], value(std::int64_t{7}));
    EXPECT_EQ(read["label"], value(std::string("7")));
}

TEST_F(WidgetSettingsManagerTest, ReadsDamagedSettingsAsTheSchemaDefaults) {
    const WidgetSettingsSchema declared = schema({{"a", value(true)}, {"b", value(std::int64_t{3})}});
    // The texts fail in different ways: no values at all, cut-off JSON, an array where a plain
    // value belongs, and an empty file.
    for (const std::string_view damage : {"{}", "{\"values\": [", "{\"values\": {\"a\": [1]}}", ""}) {
        writeFile(file, damage);
        clearLog();
        // The same store loads on each round and logs one failure each time, so a failed load is
        // not kept in the cache.
        const WidgetSettings loaded = await(store.loadSettings("clock"));
        EXPECT_EQ(loaded, WidgetSettings()) << damage;
        EXPECT_EQ(logCount("Failed to load settings for clock"), 1u) << damage;
        EXPECT_EQ(
            WidgetSettings::applyingDefaults(declared, loaded.values),
            (std::map<std::string, WidgetSettingValue>{{"a", value(true)}, {"b", value(std::int64_t{3})}}));
        EXPECT_EQ(readFile(file), damage);
    }
    // Writing replaces the damaged file. Only b is on disk afterwards, since the defaults merged
    // above were never saved.
    await(store.setValue("b", value(std::int64_t{5}), "clock"));
    EXPECT_EQ(await(WidgetSettingsManager(folder).loadSettings("clock")).values,
              (std::map<std::string, WidgetSettingValue>{{"b", value(std::int64_t{5})}}));
}

TEST_F(WidgetSettingsManagerTest, KeepsStoredValuesWhenTheSchemaChanges) {
    // A reset writes the schema's defaults: a and c get values, b has none to write.
    await(store.resetSettings(
        "clock", schema({{"a", value(true)}, {"b", std::nullopt}, {"c", value(std::int64_t{3})}})));
    EXPECT_EQ(await(WidgetSettingsManager(folder).loadSettings("clock")).values,
              (std::map<std::string, WidgetSettingValue>{{"a", value(true)}, {"c", value(std::int64_t{3})}}));
    await(store.setValue("a", value(std::string("off")), "clock"));
    await(store.setValue("z", value(std::int64_t{1}), "clock"));

    // The next version of the widget makes "a" a slider and adds "d"; what the user chose stays.
    const WidgetSettingsSchema updated = schema({{"a", value(0.5)}, {"d", value(false)}, {"d", value(true)}});
    // Stored values win even when their type no longer fits: a stays "off" against 0.5. c and z
    // stay though the schema lacks them, and of the two defaults for d the first, false, fills the
    // gap.
    EXPECT_EQ(WidgetSettings::applyingDefaults(updated, await(store.loadSettings("clock")).values),
              (std::map<std::string, WidgetSettingValue>{{"a", value(std::string("off"))},
                                                         {"c", value(std::int64_t{3})},
                                                         {"d", value(false)},
                                                         {"z", value(std::int64_t{1})}}));
    // A reset drops what was stored, so c and z go, and here the last default for d wins, true,
    // unlike in the merge above.
    await(store.resetSettings("clock", updated));
    EXPECT_EQ(await(WidgetSettingsManager(folder).loadSettings("clock")).values,
              (std::map<std::string, WidgetSettingValue>{{"a", value(0.5)}, {"d", value(true)}}));
    await(store.resetSettings("clock", std::nullopt));
    EXPECT_EQ(readFile(file), "{\n  \"values\": {}\n}");
}

TEST_F(WidgetSettingsManagerTest, ServesItsCacheUntilInvalidatedOrDeleted) {
    await(store.setValue("a", value(true), "clock"));
    // Written behind the store's back, so the next load shows whether the cache or the file
    // answers.
    writeFile(file, R"({"values":{"a":false}})");
    EXPECT_EQ(await(store.loadSettings("clock"))["a"], value(true));
    await(store.invalidateCache("clock"));
    EXPECT_EQ(await(store.loadSettings("clock"))["a"], value(false));
    // Deletion clears the cached value as well as the file, or the load below would still return
    // a; the widget's folder stays.
    await(store.deleteSettings("clock"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(file.parent_path()));
    EXPECT_EQ(await(store.loadSettings("clock")), WidgetSettings());
    clearLog();
    await(store.deleteSettings("never"));
    EXPECT_TRUE(logged("Deleted settings for widget: never"));
}

TEST_F(WidgetSettingsManagerTest, AReaderNeverSeesAHalfWrittenFile) {
    // The file has to exist before the reader starts, since a failed read counts as damage.
    await(store.setValue("text", value(std::string(100'000, 'a')), "clock"));
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> damaged = 0;
    std::thread reader([&] {
        while (writing) {
            // Reads the raw file rather than asking a store, whose cache would hide a partial
            // write.
            const auto bytes = Files::tryRead(file);
            ++reads;
            if (!bytes || !JsonDecoder{}.tryDecode<WidgetSettings>(*bytes))
                ++damaged;
        }
    });
    for (int round = 0; round < 200; ++round)
        await(store.setValue("text", value(std::string(100'000 + round * 997, char('a' + round % 26))),
                             "clock"));
    // The flag must fall before the join, or the reader's loop never ends; after the join the
    // counters are final.
    writing = false;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(damaged, 0);
}

TEST_F(WidgetSettingsManagerTest, RefusesANameThatIsNoFolder) {
    for (const std::string widget : {"", ".", "..", "../clock"}) {
        // A refused name throws on writing but gives empty settings on loading. "../clock" would
        // otherwise lead out of the store's folder.
        EXPECT_THROW(await(store.setValue("a", value(true), widget)), FileError) << widget;
        EXPECT_EQ(await(store.loadSettings(widget)), WidgetSettings());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(WidgetSettings, MergesDefaultsWithoutReplacingAnything) {
    const auto merged = WidgetSettings::applyingDefaults(
        schema({{"a", value(true)}, {"b", value(false)}, {"b", value(true)}}),
        {{"a", value(std::string("text"))}, {"z", value(std::int64_t{1})}});
    EXPECT_EQ(merged,
              (std::map<std::string, WidgetSettingValue>{
                  {"a", value(std::string("text"))}, {"b", value(false)}, {"z", value(std::int64_t{1})}}));
    WidgetSettings settings{merged};
    // Setting `std::nullopt` removes the value, so the lookup returns the fallback 9 and not the
    // stored text.
    settings.set("a", std::nullopt);
    EXPECT_EQ(settings.value("a", value(std::int64_t{9})), value(std::int64_t{9}));
    EXPECT_EQ(std::get<std::int64_t>(settings.plainValues().at("z")), 1);
}

TEST(WidgetSettingsRecheck, FollowsUpAtFixedDelays) {
    WidgetSettingsRecheck schedule;
    EXPECT_EQ(schedule.delayUntilNext(0), std::nullopt);
    // Starting at 100 plans follow-ups at 100.5, 102 and 105.
    schedule.start(100);
    EXPECT_EQ(schedule.delayUntilNext(100), 0.5);
    EXPECT_EQ(schedule.takeDue(100.4), std::nullopt);
    // One call takes everything due by then, here 100.5 and 102, and answers once.
    EXPECT_EQ(schedule.takeDue(102.0), WidgetSettingsRecheck::Due::recheck);
    EXPECT_EQ(schedule.delayUntilNext(103), 2.0);
    schedule.requestRecheck(103.5); // 105.5 is later than the pending 105
    // An overdue time gives 0, not a negative delay.
    EXPECT_EQ(schedule.delayUntilNext(106), 0);
    EXPECT_EQ(schedule.takeDue(105), WidgetSettingsRecheck::Due::lastFollowUp);
    EXPECT_EQ(schedule.takeDue(105.5), std::nullopt);
    EXPECT_EQ(schedule.delayUntilNext(105), std::nullopt);

    schedule.start(100);
    // A request aims 2 seconds ahead, at 103; had that been added, the delay checked below would
    // be 1.0.
    schedule.requestRecheck(101); // 102 is due by 103
    schedule.takeDue(102);
    schedule.requestRecheck(102); // adds 104, before 105
    EXPECT_EQ(schedule.delayUntilNext(102), 2.0);
    // 104 and 105 are both due, and the last follow-up outranks the plain recheck.
    EXPECT_EQ(schedule.takeDue(200), WidgetSettingsRecheck::Due::lastFollowUp);

    WidgetSettingsRecheck empty;
    // Without a start there is no follow-up series, so a lone request ends as a plain recheck.
    empty.requestRecheck(10);
    EXPECT_EQ(empty.delayUntilNext(10), 2.0);
    EXPECT_EQ(empty.takeDue(12), WidgetSettingsRecheck::Due::recheck);
}

} // namespace
} // namespace lyrewave::test
