#pragma once

#include "LyrewaveKit/Diagnostics/DiagnosticsError.h"
#include "LyrewaveKit/Diagnostics/DiagnosticsStatus.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <mutex>

namespace lyrewave {

/// Keeps the payloads of the diagnostics source on disk: each as one line of "Diagnostics.jsonl" (lines
/// apart by "\n", none after the last), the running counts in the property list "Status.plist" (a count
/// that reaches the largest integer stays there), and on request an export of everything as one JSON file
/// in the temporary folder.
///
/// Every operation holds one lock for its whole file work, so it is safe on any thread and appends never
/// interleave with each other or with an export. Nothing is cached and nothing is logged: callers log.
class DiagnosticsStore {
public:
    /// Touches no file: the folder appears with the first payload.
    explicit DiagnosticsStore(Path directory);

    /// A metric payload is a JSON object with a "payload" member. Throws `JsonError` for text that is not
    /// JSON, `DiagnosticsError` for another shape, and `FileError` when the line cannot be stored, in all
    /// of which cases the counts stay as they were.
    void appendMetricPayload(ByteView json, Date receivedAt);

    /// A diagnostic payload is any JSON object; its crash and hang diagnostics are counted. Fails as
    /// `appendMetricPayload` does.
    void appendDiagnosticPayload(ByteView json, Date receivedAt);

    /// An unreadable, damaged or dateless status file reads as empty. Never fails.
    [[nodiscard]] DiagnosticsStatus currentStatus();

    /// Writes a new export, "Lyrewave-Diagnostics-<UUID>.json" in the temporary folder, and gives its path.
    Path exportReport();

    /// Writes the export to that file: the program's versions, the status and every stored payload that
    /// still reads as a JSON object, each line judged by itself. Throws `FileError`.
    void exportReport(const Path& file);

    [[nodiscard]] const Path& directory() const { return directory_; }
    [[nodiscard]] const Path& jsonlFile() const { return jsonlFile_; }
    [[nodiscard]] const Path& statusFile() const { return statusFile_; }

private:
    void append(ByteView json, Date receivedAt, bool isMetric);
    void appendLine(const std::string& line);
    [[nodiscard]] DiagnosticsStatus readStatus() const;
    void writeStatus(const DiagnosticsStatus& status) const;

    const Path directory_;
    const Path jsonlFile_;
    const Path statusFile_;
    std::mutex mutex_;
};

} // namespace lyrewave
