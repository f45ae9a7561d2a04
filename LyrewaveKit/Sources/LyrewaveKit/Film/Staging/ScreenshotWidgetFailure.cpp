#include "LyrewaveKit/Film/Staging/ScreenshotWidgetFailure.h"

#include "LyrewaveKit/Film/Staging/FilmTake.h"
#include "Platform/Base/Text.h"
#include "Platform/Files/Files.h"
#include "Platform/Text/Scalars.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <unistd.h>

namespace lyrewave::ScreenshotWidgetFailure {
namespace {

/// The whole seconds, toward zero; beyond the 64-bit range its nearest end, and 0 for NaN.
std::int64_t wholeSeconds(double seconds) {
    if (std::isnan(seconds))
        return 0;
    // 2^63 is exact as a double; every double below it in magnitude converts.
    constexpr double limit = 9'223'372'036'854'775'808.0;
    if (seconds >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(seconds);
}

} // namespace

Path markerPath(const Path& path) {
    Path marker = path;
    marker += ".failed";
    return marker;
}

void record(std::string_view reason, const Path& path) noexcept {
    try {
        FilmTake::writeAtomically(asBytes(Text::repairedUTF8(reason)), markerPath(path));
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): the marker is a courtesy, not a record
    }
}

void clear(const Path& path) noexcept {
    // unlink(2) leaves a folder of the marker's name alone.
    ::unlink(markerPath(path).c_str());
}

std::optional<std::string> reason(const Path& path) {
    const auto bytes = Files::tryRead(markerPath(path));
    if (!bytes)
        return std::nullopt;
    const std::string text = Text::repairedUTF8(asText(*bytes));
    const std::string_view trimmed = Text::trimmed(text, Text::isWhiteSpace);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

std::string timeoutMessage(double seconds, const std::optional<std::string>& reason) {
    std::string message =
        fmt::format("the widget helper never reported ready within {}s", wholeSeconds(seconds));
    if (reason)
        message += ": SHOT-WIDGET: " + *reason;
    else
        message += ", and recorded no reason: it may have crashed, or never launched.";
    return message;
}

} // namespace lyrewave::ScreenshotWidgetFailure
