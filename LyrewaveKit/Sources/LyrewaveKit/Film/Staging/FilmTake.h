#pragma once

#include "LyrewaveKit/Film/Direction/FilmPointerStepper.h"
#include "LyrewaveKit/Film/Direction/FilmShot.h"
#include "LyrewaveKit/Film/Staging/FilmGo.h"
#include "LyrewaveKit/Film/Staging/FilmStagedRecord.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// The folder through which the director and the performers of a take hand state to each other, one
/// whole file per kind of state. Every file appears by a rename, so that a reader sees no file or a
/// complete one. Holds no lock and caches nothing: each read goes to the disk.
///
/// Writers throw `FileError` (with the path and the error number) or `JsonError`; readers say below
/// what they throw.
struct FilmTake {
    /// The take's file names; every file lies directly in the take folder.
    struct File {
        /// A `FilmStagedRecord`.
        static constexpr std::string_view staged = "staged.json";
        /// A `FilmGo`.
        static constexpr std::string_view go = "go";
        /// Anchor name to `FilmRect`, measured by the app.
        static constexpr std::string_view anchorsApp = "anchors-app.json";
        /// Anchor name to `FilmRect`, measured by the widget helper.
        static constexpr std::string_view anchorsWidget = "anchors-widget.json";
        /// Empty: the widget helper is ready.
        static constexpr std::string_view helperReady = "helper-ready";
        /// Empty: the shot is over.
        static constexpr std::string_view done = "done";
        /// The failure reason and a newline.
        static constexpr std::string_view failed = "failed";
        /// Process ids in decimal, one a line.
        static constexpr std::string_view pids = "pids";
    };

    Path directory;

    [[nodiscard]] Path url(std::string_view name) const { return directory / name; }

    /// Removes whatever lies at the folder's path, links not followed, and makes the folder afresh with
    /// any missing parents.
    void prepare() const;
    void write(ByteView bytes, std::string_view name) const;
    /// Sorted keys, pretty printed.
    template <class T>
    void writeJSON(const T& value, std::string_view name) const {
        write(JsonEncoder{.layout = JsonLayout::pretty, .keys = JsonKeyOrder::sorted}.encode(value), name);
    }
    void writeStaged(const FilmStagedRecord& record) const { writeJSON(record, File::staged); }
    /// `name` is one of the two anchors files.
    void writeAnchors(const FilmFrames& anchors, std::string_view name) const { writeJSON(anchors, name); }
    void writeGo(double t0) const { writeJSON(FilmGo{t0}, File::go); }
    /// An empty file.
    void touch(std::string_view name) const;
    void markHelperReady() const { touch(File::helperReady); }
    void markDone() const { touch(File::done); }
    void fail(std::string_view reason) const;
    /// Each id once, in ascending order, a line each.
    void writePIDs(std::vector<std::int32_t> pids) const;
    /// Never fails.
    void removePIDs() const noexcept;

    /// Nothing when "go" cannot be read or decoded.
    [[nodiscard]] std::optional<double> readGo() const;
    /// Nothing when "staged.json" cannot be read; throws `JsonError` when it does not decode.
    [[nodiscard]] std::optional<FilmStagedRecord> readStaged() const;
    /// Nothing when the file cannot be read or decoded.
    [[nodiscard]] std::optional<FilmFrames> readAnchors(std::string_view name) const;
    /// The app's anchors with the widget helper's over them. A file that cannot be read counts as empty;
    /// one that does not decode throws `JsonError`.
    [[nodiscard]] FilmFrames mergedAnchors() const;
    /// Reads the merged anchors afresh at each call, so that it finds rectangles written after it was
    /// made. Throws `FilmPointerError` for a name without a rectangle, or what `mergedAnchors` throws.
    [[nodiscard]] FilmAnchorResolve anchorResolver() const;
    [[nodiscard]] bool exists(std::string_view name) const;
    [[nodiscard]] bool isHelperReady() const { return exists(File::helperReady); }
    [[nodiscard]] bool isDone() const { return exists(File::done); }
    /// The trimmed text of "failed", "(no reason given)" when that is empty, nothing when it cannot be read.
    [[nodiscard]] std::optional<std::string> failureReason() const;
    /// The markers that a take of `shot` waits for besides its own.
    [[nodiscard]] static std::vector<std::string> readinessMarkers(const FilmShot& shot);

    /// Writes a hidden temporary file beside `file` ("." + name + "." + UUID + ".tmp") and renames it
    /// onto `file`. A failed rename removes the temporary file.
    static void writeAtomically(ByteView bytes, const Path& file);
    /// rename(2), replacing `to`. The error names `to` and carries the error number, EIO when unknown.
    static void rename(const Path& from, const Path& to);

    bool operator==(const FilmTake&) const = default;
};

} // namespace lyrewave
