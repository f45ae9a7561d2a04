/*
 * Checks the store that keeps diagnostics as JSON lines next to a small property list of counts,
 * and exports both as one report. An append validates the payload, adds its line and only then
 * updates the status, so a failure at an earlier step leaves the counts alone. The tests write
 * damaged or extreme files directly to see how reading copes, and compare exact text, totals and
 * permissions. Export reads the files and leaves them as they are, so it can run between appends,
 * also from other threads.
 */
#include "LyrewaveKit/Diagnostics/DiagnosticsStore.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// The half second tells the two files apart: the JSON line keeps 1790000000.5, while the status
// keeps 1790000000.
const Date received = Date::since1970(1'790'000'000.5);

/// The status file keeps whole seconds, as property lists do.
Date inStatus(Date date) {
    return Date::since1970(std::floor(date.secondsSince1970));
}

class DiagnosticsStoreTest : public testing::Test {
protected:
    Path folder = scratchFolder() / "Lyrewave/Diagnostics";
    DiagnosticsStore store{folder};

    [[nodiscard]] std::string lines() const { return readFile(store.jsonlFile()); }

    [[nodiscard]] Json exported() { return Json::parse(Files::read(store.exportReport())); }

    // Returns a copy of the array, because the report it belongs to ends with this function. Each
    // call exports afresh and leaves another report file behind.
    [[nodiscard]] std::vector<Json> exportedPayloads() {
        const Json report = exported();
        return *report.find("payloads")->getIf<Json::Array>();
    }
};

// Compares values as serialized text, so strings come back with their quotes. That keeps the bare
// word missing distinct from a member whose value is the string "missing".
std::string member(const Json& json, std::string_view key) {
    const Json* value = json.find(key);
    return value ? std::string(asText(value->serialize())) : "missing";
}

TEST_F(DiagnosticsStoreTest, WritesOneLinePerPayloadWithoutATrailingNewline) {
    EXPECT_FALSE(fs::exists(folder));
    // The payload brings its own type and timestamp, and the store's values replace both. The keys
    // come out in alphabetical order, which makes an exact comparison possible.
    store.appendMetricPayload(asBytes(R"({"payload":{"cpu":1},"type":"mine","timestamp":"old"})"), received);
    EXPECT_EQ(lines(), R"({"payload":{"cpu":1},"timestamp":1790000000.5,"type":"metric"})");
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received), 1, 0, 0, 0}));

    // A diagnostic payload needs no 'payload' key, only to be an object. The line break is written
    // before the second line and not after the first, so the file never ends in one.
    store.appendDiagnosticPayload(asBytes(R"({"a/b":"é"})"), received + 1);
    EXPECT_EQ(lines(), R"({"payload":{"cpu":1},"timestamp":1790000000.5,"type":"metric"})"
                       "\n"
                       R"({"a/b":"é","timestamp":1790000001.5,"type":"diagnostic"})");
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received + 1), 1, 1, 0, 0}));

    const auto status = PropertyList::parse(Files::read(store.statusFile()));
    EXPECT_EQ(status.getIf<PropertyList::Dictionary>()->size(), 5u);
}

TEST_F(DiagnosticsStoreTest, RefusesPayloadsOfTheWrongShapeAndChangesNothing) {
    store.appendMetricPayload(asBytes(R"({"payload":1})"), received);
    const std::string before = lines();
    // Takes the append method as a member pointer, so one check serves both kinds. The date is 5
    // seconds later than the stored one, so a refused payload that still touched the status would
    // show in lastReportDate.
    const auto refuses = [&](auto append, std::string_view json, DiagnosticsError::Kind kind) {
        try {
            (store.*append)(asBytes(json), received + 5);
            // Reached only if the append accepted the payload.
            ADD_FAILURE() << json;
        } catch (const DiagnosticsError& error) {
            EXPECT_EQ(error.kind(), kind) << json;
        }
    };
    using enum DiagnosticsError::Kind;
    refuses(&DiagnosticsStore::appendMetricPayload, "[]", invalidMetricPayload);
    refuses(&DiagnosticsStore::appendMetricPayload, "{}", invalidMetricPayload);
    refuses(&DiagnosticsStore::appendMetricPayload, R"({"other":1})", invalidMetricPayload);
    refuses(&DiagnosticsStore::appendDiagnosticPayload, R"("text")", invalidDiagnosticPayload);
    // Text that is not JSON at all, here cut short, empty or with a byte that is not UTF-8, fails
    // in the parser with its own error type, before the shape is looked at.
    for (const std::string_view json : {"{", "", "{\"payload\":\"\xff\"}"})
        EXPECT_THROW(store.appendMetricPayload(asBytes(json), received), JsonError) << json;
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received), 1, 0, 0, 0}));
    EXPECT_STREQ(DiagnosticsError(invalidMetricPayload).what(),
                 "Invalid metric payload: missing 'payload' key");
    EXPECT_STREQ(DiagnosticsError(invalidDiagnosticPayload).what(),
                 "Invalid diagnostic payload: cannot parse as JSON");
    EXPECT_STREQ(DiagnosticsError(encodingFailed).what(), "Failed to encode diagnostic entry");
}

TEST_F(DiagnosticsStoreTest, CountsCrashesAndHangsOnlyInWellFormedExtensions) {
    // The first case adds 2 and 3 to 5. In the second, the 7 among the extensions voids the whole
    // list, so its two good entries count nothing. In the third, only the diagnostics list holding
    // a 1 is void, and the next one still gives 1. In the fourth, the crash extensions are an
    // object and not a list, which does not keep the hang from counting.
    const std::tuple<std::string_view, std::int64_t, std::int64_t> cases[] = {
        {R"({"crashDiagnosticExtensions":[{"diagnostics":[{},{}]},{"diagnostics":[{},{},{}]}]})", 5, 0},
        {R"({"crashDiagnosticExtensions":[{"diagnostics":[{},{}]},7]})", 0, 0},
        {R"({"crashDiagnosticExtensions":[{"diagnostics":[{},1]},{"diagnostics":[{}]},{}]})", 1, 0},
        {R"({"crashDiagnosticExtensions":{"diagnostics":[{}]},"hangDiagnosticExtensions":[{"diagnostics":[{}]}]})",
         0, 1},
        {R"({})", 0, 0},
    };
    // All cases go into the same store, so the expected totals grow from case to case and end at 5
    // payloads, 6 crashes and 1 hang. A payload without usable extensions still counts as a
    // payload.
    DiagnosticsStatus expected{.lastReportDate = inStatus(received)};
    for (const auto& [json, crashes, hangs] : cases) {
        store.appendDiagnosticPayload(asBytes(json), received);
        expected.diagnosticPayloadCount += 1;
        expected.crashCount += crashes;
        expected.hangCount += hangs;
        EXPECT_EQ(store.currentStatus(), expected) << json;
    }
}

TEST_F(DiagnosticsStoreTest, ReadsADamagedOrDatelessStatusAsEmptyAndCountsOnFromThere) {
    // A status without a valid date is taken as empty as a whole. The fourth text shows this: its
    // count of 7 is dropped because there is no lastReportDate.
    const std::string_view statuses[] = {
        "",
        "not a property list",
        R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)",
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>metricPayloadCount</key><integer>7</integer></dict></plist>)",
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>lastReportDate</key><string>today</string></dict></plist>)",
    };
    for (const auto& content : statuses) {
        writeFile(store.statusFile(), content);
        EXPECT_EQ(store.currentStatus(), DiagnosticsStatus::empty) << content;
    }
    // Once the date is good, each count stands for itself. The 3 crashes are kept, the hang count
    // of the wrong type reads as 0, and so do the two that are absent.
    writeFile(store.statusFile(),
              R"(<?xml version="1.0"?><plist version="1.0"><dict>)"
              R"(<key>lastReportDate</key><date>2026-01-04T00:00:00Z</date>)"
              R"(<key>crashCount</key><integer>3</integer><key>hangCount</key><string>x</string>)"
              R"(</dict></plist>)");
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{Date::since1970(1'767'484'800), 0, 0, 3, 0}));
    // The next append builds on what could be read: the metric count goes from 0 to 1, the 3
    // crashes stay and the date is replaced.
    store.appendMetricPayload(asBytes(R"({"payload":0})"), received);
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received), 1, 0, 3, 0}));
}

// Additions stop at the largest value and do not overflow, which for signed integers would be
// undefined behaviour. The crash count starts one below the limit and gets 2 more, so it would
// pass it by one. A negative count is not corrected, so -3 and one hang give -2.
TEST_F(DiagnosticsStoreTest, HoldsACountThatTheStatusFileStartsAtTheLargestIntegerThere) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    writeFile(store.statusFile(), R"(<?xml version="1.0"?><plist version="1.0"><dict>)"
                                  R"(<key>lastReportDate</key><date>2026-01-04T00:00:00Z</date>)"
                                  R"(<key>metricPayloadCount</key><integer>9223372036854775807</integer>)"
                                  R"(<key>diagnosticPayloadCount</key><integer>9223372036854775807</integer>)"
                                  R"(<key>crashCount</key><integer>9223372036854775806</integer>)"
                                  R"(<key>hangCount</key><integer>-3</integer>)"
                                  R"(</dict></plist>)");
    store.appendMetricPayload(asBytes(R"({"payload":0})"), received);
    store.appendDiagnosticPayload(asBytes(R"({"crashDiagnosticExtensions":[{"diagnostics":[{},{}]}],)"
                                          R"("hangDiagnosticExtensions":[{"diagnostics":[{}]}]})"),
                                  received);
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received), largest, largest, largest, -2}));
}

TEST_F(DiagnosticsStoreTest, FailsWithoutCountingWhenTheLinesCannotBeStored) {
    // A directory in the place of the lines file makes the write fail. No status file may appear
    // then, which holds only if the line is stored before it is counted.
    fs::create_directories(store.jsonlFile());
    EXPECT_THROW(store.appendMetricPayload(asBytes(R"({"payload":1})"), received), FileError);
    EXPECT_FALSE(fs::exists(store.statusFile()));
    EXPECT_EQ(store.currentStatus(), DiagnosticsStatus::empty);

    const Path blocked = scratchFolder() / "file";
    // A plain file where a parent folder is needed makes it impossible to create the store's
    // folder.
    writeFile(blocked, "");
    DiagnosticsStore underAFile(blocked / "Diagnostics");
    EXPECT_THROW(underAFile.appendDiagnosticPayload(asBytes("{}"), received), FileError);
}

TEST_F(DiagnosticsStoreTest, ExportsEveryLineThatIsStillAnObject) {
    // Seven lines, of which three survive. U+2028 inside a string does not split a line, and a
    // carriage return before the line break does no harm. The line with a bad byte, the array, the
    // blank line and the object cut off after 3 are left out without stopping the export, so n is
    // 1, 2 and 4.
    writeFile(folder / "Diagnostics.jsonl", std::string(R"({"n":1,"sep":"a)") + "\u2028" + R"(b"})" + "\n" +
                                                "{\"n\":\"\xff\"}\n" + R"([1])" + "\n\n" + R"({"n":2})" +
                                                "\r\n" + R"({"n":3,)" + "\n" + R"({"n":4})");
    const auto payloads = exportedPayloads();
    ASSERT_EQ(payloads.size(), 3u);
    EXPECT_EQ(member(payloads[0], "sep"), "\"a\u2028b\"");
    EXPECT_EQ(member(payloads[1], "n"), "2");
    EXPECT_EQ(member(payloads[2], "n"), "4");
}

TEST_F(DiagnosticsStoreTest, ExportsTheProgramTheStatusAndThePayloads) {
    // A store that has written nothing still exports a complete report, with an empty payload list
    // and a date of 0.
    const Json empty = exported();
    EXPECT_EQ(member(empty, "app"), R"("Lyrewave")");
    EXPECT_EQ(member(empty, "version"), R"("unknown")");
    EXPECT_EQ(member(empty, "build"), R"("unknown")");
    EXPECT_EQ(member(empty, "payloads"), "[]");
    EXPECT_EQ(member(empty, "status"), R"({"crashCount":0,"diagnosticPayloadCount":0,"hangCount":0,)"
                                       R"("lastReportDate":0,"metricPayloadCount":0})");
    // The time of the export differs from run to run, so only its being a number is checked.
    ASSERT_NE(empty.find("generatedAt")->getIf<double>(), nullptr);

    store.appendMetricPayload(asBytes(R"({"payload":{"memory":12}})"), received);
    // Two exports of the same state must not share a name, or the second would replace a report
    // that is still in use.
    const Path first = store.exportReport();
    const Path second = store.exportReport();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), Folders::temporary());
    EXPECT_THAT(first.filename().string(),
                testing::MatchesRegex("Lyrewave-Diagnostics-[0-9A-F-]{36}\\.json"));
    const Json report = Json::parse(Files::read(first));
    EXPECT_EQ(member(*report.find("status"), "lastReportDate"), "1790000000");
    EXPECT_EQ(member(report, "payloads"),
              R"([{"payload":{"memory":12},"timestamp":1790000000.5,"type":"metric"}])");
    // The report is indented by two spaces for people to read, unlike the stored lines, which must
    // each stay on one line.
    EXPECT_THAT(readFile(first), testing::HasSubstr("\n  \"app\": \"Lyrewave\""));
    // The temporary folder is often every user's; what the program collected is its user's alone.
    EXPECT_EQ(fs::status(first).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

TEST_F(DiagnosticsStoreTest, TakesAnyDamageToItsFilesWithoutFailing) {
    store.appendMetricPayload(asBytes(R"({"payload":{"a":[1,2,{"b":null}]}})"), received);
    store.appendDiagnosticPayload(asBytes(R"({"crashDiagnosticExtensions":[{"diagnostics":[{}]}]})"),
                                  received);
    const Bytes status = Files::read(store.statusFile());
    const Bytes lines = Files::read(store.jsonlFile());
    // Each round cuts the status to its first length bytes and changes the one byte of the lines
    // at that position. Round 0, for instance, has an empty status and a damaged first brace. Both
    // start from the intact copies, so damage does not add up.
    for (std::size_t length = 0; length < std::max(status.size(), lines.size()); ++length) {
        // The loop runs to the end of the longer file. The smaller of the two lengths keeps the
        // cut within the status once that is the shorter one.
        Files::writeAtomically(store.statusFile(), ByteView(status).first(std::min(length, status.size())));
        Bytes damaged = lines;
        // Past the end of the lines there is no byte left to change, and they are written back
        // whole.
        if (length < damaged.size())
            damaged[length] ^= 0xA5;
        Files::writeAtomically(store.jsonlFile(), damaged);
        const DiagnosticsStatus read = store.currentStatus();
        // A cut status gives either nothing or the real date, but no third value made up from half
        // a file.
        EXPECT_TRUE(read == DiagnosticsStatus::empty || read.lastReportDate == inStatus(received)) << length;
        // Damage may cost lines but must not add any to the two that were stored.
        EXPECT_LE(exportedPayloads().size(), 2u);
    }
}

TEST_F(DiagnosticsStoreTest, NeverLosesACountToConcurrentWriters) {
    {
        // The inner block ends the life of the threads. A jthread joins when it is destroyed, so
        // all writers are done before the totals are read.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer)
            writers.emplace_back([&, writer] {
                for (int payload = 0; payload < 25; ++payload) {
                    // Writers 1 and 3 append metrics, 0 and 2 diagnostics, each 25 times. That
                    // gives 50 of each kind, 50 hangs and 100 lines.
                    if (writer % 2)
                        store.appendMetricPayload(asBytes(R"({"payload":1})"), received);
                    else
                        store.appendDiagnosticPayload(
                            asBytes(R"({"hangDiagnosticExtensions":[{"diagnostics":[{}]}]})"), received);
                    // Exports run between the appends so that reading competes with writing; the
                    // path itself is not needed.
                    std::ignore = store.exportReport();
                }
            });
    }
    EXPECT_EQ(store.currentStatus(), (DiagnosticsStatus{inStatus(received), 50, 50, 0, 50}));
    EXPECT_EQ(exportedPayloads().size(), 100u);
}

} // namespace
} // namespace lyrewave::test
