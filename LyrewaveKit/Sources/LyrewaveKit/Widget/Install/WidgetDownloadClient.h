#pragma once

#include "Platform/Async/Clock.h"
#include "Platform/Async/Task.h"
#include "Platform/Files/FileError.h"
#include "Platform/Http/HttpSession.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lyrewave {

/// Fetches a widget archive from the maker's site into an install workspace.
struct WidgetDownloadClient {
    /// Gives "download.lyrpak.zip" inside the workspace, which is made when missing and whose earlier
    /// archive is replaced. Throws `WidgetInstallError`: `network` when no answer came, `notFound` for
    /// anything but status 200 (a redirect refused included, and any URL that is not https, which is never
    /// requested), `tooLarge` for a body past `sizeLimit`; file-system errors of the workspace as they are.
    std::function<Task<Path>(std::string source, Path workspace)> download;

    static constexpr std::uint64_t sizeLimit = 16'777'216;
    static constexpr std::string_view archiveName = "download.lyrpak.zip";

    /// Each download on a session of its own, which keeps nothing: redirects are followed by hand, at most
    /// 16, each within the source's origin; the status is judged on the head, and a refused one reads no
    /// body; the body ends at the first byte past the limit. A transfer that moves nothing for
    /// `idleTimeout`, or connects in no less, fails.
    [[nodiscard]] static WidgetDownloadClient live(HttpSession::Settings settings = {},
                                                   Duration idleTimeout = std::chrono::seconds(60));
    /// Reports "Unimplemented: 'WidgetDownloadClient.download'" and fails with `network`.
    [[nodiscard]] static WidgetDownloadClient placeholder();
};

/// The registry's `widgetDownloadClient`.
struct WidgetDownloadClientKey {
    using Value = WidgetDownloadClient;
    static constexpr std::string_view name = "widgetDownloadClient";
    static Value liveValue() { return WidgetDownloadClient::live(); }
    static Value placeholderValue() { return WidgetDownloadClient::placeholder(); }
};

} // namespace lyrewave
