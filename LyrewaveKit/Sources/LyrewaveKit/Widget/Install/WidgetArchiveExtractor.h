#pragma once

#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace lyrewave {

/// Unpacks a widget archive, a ZIP that holds one "<Name>.lyrpak" folder, into a staging folder.
struct WidgetArchiveExtractor {
    /// Gives the bundle folder inside the staging folder. Throws `WidgetInstallError`: `corruptArchive`,
    /// `unsafeArchive` or `unexpectedLayout`; file-system errors of the folders and the final listing come
    /// through as they are. Files written before a failure stay in the staging folder.
    std::function<Task<Path>(Path archive, Path staging)> extract;

    /// Most bytes of file data one archive may produce, counted as they are decompressed.
    static constexpr std::uint64_t budget = 67'108'864;

    /// The extraction itself, on the calling thread, with any limit in place of the budget.
    ///
    /// Entries are taken in central-directory order under their central names. Links are refused, and so
    /// is a path that begins with "/" or has a ".." piece, or whose folder does not resolve inside the
    /// staging folder. Anything else is written as a plain folder or file: archived modes are never applied,
    /// a later file replaces an earlier one of the same path, and CRC-32 values are not checked. Data passes
    /// through in chunks of at most 64 KiB; the chunk that would cross the budget is not written. An archive
    /// of up to 64 MiB is read in one piece, and decompressed on a thread of its own, a few MiB ahead of the
    /// writing at most, with the same outcome and the same files left as reading and writing in turn.
    [[nodiscard]] static Path extractNow(const Path& archive, const Path& staging, std::uint64_t limit);

    /// `extractNow` with `budget`, on the pool.
    [[nodiscard]] static WidgetArchiveExtractor live();
    /// Reports "Unimplemented: 'WidgetArchiveExtractor.extract'" and fails with `corruptArchive`.
    [[nodiscard]] static WidgetArchiveExtractor placeholder();
};

/// The registry's `widgetArchiveExtractor`.
struct WidgetArchiveExtractorKey {
    using Value = WidgetArchiveExtractor;
    static constexpr std::string_view name = "widgetArchiveExtractor";
    static Value liveValue() { return WidgetArchiveExtractor::live(); }
    static Value placeholderValue() { return WidgetArchiveExtractor::placeholder(); }
};

} // namespace lyrewave
