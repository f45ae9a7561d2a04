// Reads any bytes as the diagnostics store's files and as a payload that the diagnostics source delivers.
// Whatever the files hold, the status reads without failing; a payload is stored as one more line and
// counted once (the counts holding at their limit), or refused with the files left as they were; and the
// export holds the status and every stored line that is still an object.
//
// Input: 'm' for a metric payload or anything else for a diagnostic one, then the status file's bytes, a
// NUL byte, the lines file's bytes, a NUL byte, and the payload. An empty file is one that is not there.

#include "LyrewaveKit/Diagnostics/DiagnosticsStore.h"
#include "Platform/Coding/Json.h"
#include "Platform/Files/Files.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using namespace lyrewave;

using FuzzInput::check;

std::int64_t plusOne(std::int64_t count) {
    return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

/// A whole number without a fraction reads back as an integer.
std::optional<double> numberOf(const Json& value) {
    if (const auto* integer = value.getIf<std::int64_t>())
        return static_cast<double>(*integer);
    if (const auto* real = value.getIf<double>())
        return *real;
    return std::nullopt;
}

std::optional<Bytes> contentOf(const Path& file) {
    return Files::tryRead(file);
}

/// The lines of the file that read as JSON objects.
std::size_t objectLines(const std::optional<Bytes>& content) {
    if (!content)
        return 0;
    const std::string_view text = asText(*content);
    std::size_t count = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        try {
            if (Json::parse(asBytes(text.substr(start, stop - start))).getIf<Json::Object>())
                ++count;
        } catch (const JsonError&) {
        }
        start = stop + 1;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool isMetric = data[0] == 'm';
    const auto parts = FuzzInput::parts(ByteView(data + 1, size - 1), 3);
    const Path folder = FuzzInput::emptyFolder("Diagnostics");
    DiagnosticsStore store(folder);
    if (!parts[0].empty())
        FuzzInput::write(store.statusFile(), parts[0]);
    if (!parts[1].empty())
        FuzzInput::write(store.jsonlFile(), parts[1]);
    const ByteView payload = parts[2];

    const DiagnosticsStatus before = store.currentStatus();
    check(before.lastReportDate || before == DiagnosticsStatus::empty);
    const auto linesBefore = contentOf(store.jsonlFile());
    const auto statusBefore = contentOf(store.statusFile());
    // Whole seconds, which the status file keeps.
    const Date received = Date::since1970(1'790'000'000);
    bool isStored = false;
    try {
        if (isMetric)
            store.appendMetricPayload(payload, received);
        else
            store.appendDiagnosticPayload(payload, received);
        isStored = true;
    } catch (const JsonError&) {
    } catch (const DiagnosticsError&) {
    }

    const DiagnosticsStatus after = store.currentStatus();
    const auto linesAfter = contentOf(store.jsonlFile());
    if (!isStored) {
        check(after == before && linesAfter == linesBefore && contentOf(store.statusFile()) == statusBefore);
    } else {
        check(after.lastReportDate == received);
        check(after.metricPayloadCount ==
              (isMetric ? plusOne(before.metricPayloadCount) : before.metricPayloadCount));
        check(after.diagnosticPayloadCount ==
              (isMetric ? before.diagnosticPayloadCount : plusOne(before.diagnosticPayloadCount)));
        check(after.crashCount >= before.crashCount && after.hangCount >= before.hangCount);
        check(!isMetric || (after.crashCount == before.crashCount && after.hangCount == before.hangCount));
        // One line more, after a line feed when there were lines before.
        check(linesAfter.has_value());
        const std::string_view written = asText(*linesAfter);
        const std::string_view old = linesBefore ? asText(*linesBefore) : std::string_view();
        check(written.starts_with(old) && written.size() > old.size());
        std::string_view line = written.substr(old.size());
        if (linesBefore) {
            check(line.starts_with('\n'));
            line.remove_prefix(1);
        }
        check(!line.contains('\n'));
        const Json stored = Json::parse(asBytes(line));
        check(stored.find("type") && *stored.find("type") == Json(isMetric ? "metric" : "diagnostic"));
        check(stored.find("timestamp") && numberOf(*stored.find("timestamp")) == received.secondsSince1970);
    }

    const Path exported = FuzzInput::privateHome() / "tmp" / "export.json";
    store.exportReport(exported);
    const Json report = Json::parse(Files::read(exported));
    const Json* payloads = report.find("payloads");
    check(payloads && payloads->getIf<Json::Array>());
    check(payloads->getIf<Json::Array>()->size() == objectLines(linesAfter));
    const Json* status = report.find("status");
    check(status && *status->find("metricPayloadCount") == Json(after.metricPayloadCount) &&
          *status->find("crashCount") == Json(after.crashCount));
    return 0;
}
