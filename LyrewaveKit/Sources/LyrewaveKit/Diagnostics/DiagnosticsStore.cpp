/*
 * Stores payloads in a line file and keeps their totals in a separate status file. An append
 * checks the payload, tags it, writes its line, and then reads, raises and rewrites the totals. An
 * export goes the other way, gathering the status and the readable lines into one report.
 * `appendLine`, `readStatus` and `writeStatus` take no lock themselves and count on their caller
 * to hold `mutex_`, which cannot be locked twice by one thread.
 */
#include "LyrewaveKit/Diagnostics/DiagnosticsStore.h"

#include "Platform/Base/UUID.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"

#include <algorithm>
#include <limits>

#include <fcntl.h>

namespace lyrewave {
namespace {

/// The number of diagnostics under `key`: the sizes of each extension's "diagnostics" list, when every
/// extension is an object and that list holds only objects. Any other shape counts none.
std::int64_t countDiagnostics(const Json::Object& payload, std::string_view key) {
    const auto isObject = [](const Json& json) { return json.getIf<Json::Object>() != nullptr; };
    const auto member = payload.find(key);
    const auto* extensions = member == payload.end() ? nullptr : member->second.getIf<Json::Array>();
    // One extension that is no object makes the whole result 0, whereas a bad list further down
    // costs only its own extension: lists of 2 and 3 objects beside a missing one still give 5.
    if (!extensions || !std::ranges::all_of(*extensions, isObject))
        return 0;
    std::int64_t count = 0;
    for (const Json& extension : *extensions) {
        const Json* diagnostics = extension.find("diagnostics");
        const auto* list = diagnostics ? diagnostics->getIf<Json::Array>() : nullptr;
        if (list && std::ranges::all_of(*list, isObject))
            count += std::ssize(*list);
    }
    return count;
}

/// A count with more added, held at the largest integer: the status file may start it anywhere.
std::int64_t counted(std::int64_t count, std::int64_t more) {
    // `more` is zero or above at every call, so an overflow can only be upwards: the largest
    // integer plus 1 stays the largest integer.
    std::int64_t sum = 0;
    return __builtin_add_overflow(count, more, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

/// A stored line that still reads as a JSON object; an empty or damaged one gives nothing.
std::optional<Json> objectIn(std::string_view line) {
    try {
        Json json = Json::parse(asBytes(line));
        return json.getIf<Json::Object>() ? std::optional(std::move(json)) : std::nullopt;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

// The file paths are built from `directory_`, not from the moved parameter, which relies on
// `directory_` being declared first.
DiagnosticsStore::DiagnosticsStore(Path directory)
    : directory_(std::move(directory)),
      jsonlFile_(directory_ / "Diagnostics.jsonl"),
      statusFile_(directory_ / "Status.plist") {}

void DiagnosticsStore::appendMetricPayload(ByteView json, Date receivedAt) {
    append(json, receivedAt, true);
}

void DiagnosticsStore::appendDiagnosticPayload(ByteView json, Date receivedAt) {
    append(json, receivedAt, false);
}

// Both kinds share this path and differ in the shape they need, the tag and the counter. The added
// "type" and "timestamp" replace members of those names in the payload.
void DiagnosticsStore::append(ByteView json, Date receivedAt, bool isMetric) {
    const std::lock_guard guard(mutex_);
    Json payload = Json::parse(json);
    auto* members = payload.getIf<Json::Object>();
    if (!members || (isMetric && !members->contains("payload")))
        throw DiagnosticsError(isMetric ? DiagnosticsError::Kind::invalidMetricPayload
                                        : DiagnosticsError::Kind::invalidDiagnosticPayload);
    // A metric payload adds nothing to either count, whatever members it holds.
    const std::int64_t crashes = isMetric ? 0 : countDiagnostics(*members, "crashDiagnosticExtensions");
    const std::int64_t hangs = isMetric ? 0 : countDiagnostics(*members, "hangDiagnosticExtensions");

    (*members)["type"] = isMetric ? "metric" : "diagnostic";
    (*members)["timestamp"] = receivedAt.secondsSince1970;
    // A line feed in this text would split the record in two when an export reads it back.
    std::string line;
    try {
        line = std::string(asText(payload.serialize()));
    } catch (const JsonError&) {
        throw DiagnosticsError(DiagnosticsError::Kind::encodingFailed);
    }
    // Comes before the status is touched, so that a throw here leaves the counts alone.
    appendLine(line);

    DiagnosticsStatus status = readStatus();
    // A reference into `status`, so raising it changes the value written below.
    std::int64_t& payloads = isMetric ? status.metricPayloadCount : status.diagnosticPayloadCount;
    payloads = counted(payloads, 1);
    status.crashCount = counted(status.crashCount, crashes);
    status.hangCount = counted(status.hangCount, hangs);
    status.lastReportDate = receivedAt;
    writeStatus(status);
}

void DiagnosticsStore::appendLine(const std::string& line) {
    std::error_code error;
    // A failed check answers false, so the folder is then made, and the failure shows there if it
    // persists.
    if (!std::filesystem::exists(directory_, error))
        Files::createDirectories(directory_);
    if (std::filesystem::exists(jsonlFile_, error)) {
        // A file that is there but cannot be opened must not count a payload that it does not hold.
        const FileDescriptor file = Files::open(jsonlFile_, O_WRONLY | O_APPEND);
        // The line feed goes in front of the new record, not behind it: "a" followed by "b"
        // becomes "a\nb", with no empty line at the end.
        Files::writeAll(file, asBytes("\n" + line), jsonlFile_);
        return;
    }
    // O_EXCL makes the open fail if the file has appeared since the check, or if the check itself
    // failed on a file that is there. Otherwise the record could land on existing content without
    // a line feed between them.
    const FileDescriptor file = Files::open(jsonlFile_, O_WRONLY | O_CREAT | O_EXCL, 0644);
    Files::writeAll(file, asBytes(line), jsonlFile_);
}

DiagnosticsStatus DiagnosticsStore::readStatus() const {
    const auto content = Files::tryRead(statusFile_);
    if (!content)
        return DiagnosticsStatus::empty;
    PropertyList root;
    try {
        root = PropertyList::parse(*content);
    } catch (const PropertyListError&) {
        return DiagnosticsStatus::empty;
    }
    const auto* dictionary = root.getIf<PropertyList::Dictionary>();
    // Uses `dictionary` unchecked, so it may be called only once that is known not to be null; the
    // test for the date below sees to it.
    const auto member = [&](std::string_view key) -> const PropertyList* {
        const auto found = dictionary->find(key);
        return found == dictionary->end() ? nullptr : &found->second;
    };
    // A missing count or one of another type reads as 0 without affecting the others.
    const auto count = [&](std::string_view key) -> std::int64_t {
        const PropertyList* value = member(key);
        const auto* number = value ? value->getIf<std::int64_t>() : nullptr;
        return number ? *number : 0;
    };
    const PropertyList* date = dictionary ? member("lastReportDate") : nullptr;
    if (!date || !date->getIf<Date>())
        return DiagnosticsStatus::empty;
    return {.lastReportDate = *date->getIf<Date>(),
            .metricPayloadCount = count("metricPayloadCount"),
            .diagnosticPayloadCount = count("diagnosticPayloadCount"),
            .crashCount = count("crashCount"),
            .hangCount = count("hangCount")};
}

void DiagnosticsStore::writeStatus(const DiagnosticsStatus& status) const {
    // A date is written in every case, because `readStatus` takes a file without one as empty and
    // would drop the counts.
    const PropertyList plist(PropertyList::Dictionary{
        {"lastReportDate", status.lastReportDate.value_or(Date::distantPast())},
        {"metricPayloadCount", status.metricPayloadCount},
        {"diagnosticPayloadCount", status.diagnosticPayloadCount},
        {"crashCount", status.crashCount},
        {"hangCount", status.hangCount},
    });
    Files::writeAtomically(statusFile_, plist.serialize());
}

DiagnosticsStatus DiagnosticsStore::currentStatus() {
    const std::lock_guard guard(mutex_);
    return readStatus();
}

// Takes no lock, since the overload it calls does; locking here too would block for ever. The
// random UUID gives each export a name of its own.
Path DiagnosticsStore::exportReport() {
    Path file = Folders::temporary() / ("Lyrewave-Diagnostics-" + UUID::random().text() + ".json");
    exportReport(file);
    return file;
}

void DiagnosticsStore::exportReport(const Path& file) {
    // Covers both reads, so that the counts and the lines belong to the same moment.
    const std::lock_guard guard(mutex_);
    const DiagnosticsStatus status = readStatus();

    // Split at line feeds only, and judge each line by itself: one damaged line costs only itself.
    Json::Array payloads;
    // A file that cannot be read gives empty text, and the report then has an empty list of
    // payloads.
    const std::string content(asText(Files::tryRead(jsonlFile_).value_or(Bytes())));
    // For "a\nb" the passes cover 0 to 1 and 2 to 3, and then `start` is 4 and the loop ends.
    // Empty text gets one pass over an empty line, which adds nothing.
    for (std::size_t start = 0; start <= content.size();) {
        // With no further line feed `find` gives npos, the largest value, so the minimum is the
        // end of the text.
        const std::size_t stop = std::min(content.find('\n', start), content.size());
        if (auto line = objectIn(std::string_view(content).substr(start, stop - start)))
            payloads.push_back(std::move(*line));
        start = stop + 1;
    }

    // The counts come from the status, not from the list, so they can be higher than the number of
    // payloads when damaged lines were left out. A missing date appears as 0.
    const Json report(Json::Object{
        {"app", "Lyrewave"},
        {"version", Bundle::main().shortVersion().value_or("unknown")},
        {"build", Bundle::main().version().value_or("unknown")},
        {"generatedAt", Date::now().secondsSince1970},
        {"status",
         Json::Object{
             {"lastReportDate",
              status.lastReportDate ? Json(status.lastReportDate->secondsSince1970) : Json(0)},
             {"metricPayloadCount", status.metricPayloadCount},
             {"diagnosticPayloadCount", status.diagnosticPayloadCount},
             {"crashCount", status.crashCount},
             {"hangCount", status.hangCount},
         }},
        {"payloads", std::move(payloads)},
    });
    // The temporary folder is often shared by every user of the machine; the report is its user's alone.
    Files::writeAtomically(file, report.serialize(JsonLayout::pretty), 0600);
}

} // namespace lyrewave
