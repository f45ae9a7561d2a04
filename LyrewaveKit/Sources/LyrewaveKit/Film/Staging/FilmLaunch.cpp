/*
 * Translates between a program's argument list and a film launch. `parse` checks the arguments in
 * a fixed order and throws at the first one that is missing or unknown; `parseForWidgetHelper`
 * puts the film flag's test before it and the widget test after it. `helperArguments` goes the
 * other way, writing the options that a helper's own parse reads back into the same shot and
 * folders.
 */
#include "LyrewaveKit/Film/Staging/FilmLaunch.h"

#include <algorithm>
#include <limits>

namespace lyrewave {

namespace {

using Arguments = std::span<const std::string>;

// Compares whole arguments, so "--lyrewave-film-dir" does not pass for "--lyrewave-film".
bool has(Arguments arguments, std::string_view flag) {
    return std::ranges::find(arguments, flag) != arguments.end();
}

/// The argument after the first occurrence of `option`, unless it is empty or another option. A later
/// repetition is never consulted.
std::optional<std::string> value(Arguments arguments, std::string_view option) {
    const auto found = std::ranges::find(arguments, option);
    if (found == arguments.end() || found + 1 == arguments.end())
        return std::nullopt;
    const std::string& next = *(found + 1);
    // In "--lyrewave-shot --lyrewave-film-dir /x" the shot is missing, not named
    // "--lyrewave-film-dir". A single dash is let through, so "-5" still reaches `decimalPID`.
    if (next.empty() || next.starts_with("--"))
        return std::nullopt;
    return next;
}

/// Absolute against the working folder, without resolving links, without a trailing separator.
Path directoryPath(const std::string& text) {
    std::string absolute = std::filesystem::absolute(Path(text)).string();
    // "/tmp/take//" becomes "/tmp/take", so both spellings give equal launches. The size test
    // keeps the root folder "/" from becoming empty.
    while (absolute.size() > 1 && absolute.ends_with('/'))
        absolute.pop_back();
    return absolute;
}

/// An optional sign and one or more ASCII digits, within 32 bits.
std::optional<std::int32_t> decimalPID(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches a lone sign as well as empty text.
    if (text.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after every digit, so the 64-bit sum cannot overflow however long the text is.
        // One above the 32-bit maximum is let through because -2147483648 is valid.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus sign, the one value the loop lets through that does not
    // fit.
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

std::string describe(FilmLaunch::ParseError::Kind kind, const std::string& shotId) {
    using enum FilmLaunch::ParseError::Kind;
    switch (kind) {
    case unknownShot:
        return "unknown shot '" + shotId + "'";
    case noWidgets:
        return "shot '" + shotId + "' has no widgets for the helper to host";
    case missingShot:
        return "missing --lyrewave-shot <id>";
    case missingTakeDirectory:
        return "missing --lyrewave-film-dir <dir>";
    case missingDataDirectory:
        return "missing --lyrewave-film-data <dir>";
    case missingScreenshotMode:
        return "--lyrewave-film needs --lyrewave-screenshot: film mode runs only on screenshot mode's inert "
               "path";
    }
    // Each enumerator returns above; this is reached only by a value outside them.
    return {};
}

} // namespace

// `shotId` is passed on without a move: the order in which arguments are evaluated is not fixed,
// so a move could leave `describe` with an empty id.
FilmLaunch::ParseError::ParseError(Kind kind, std::string shotId)
    : DescribedError(kind, shotId, describe(kind, shotId)) {}

bool FilmLaunch::isFilmMode(Arguments arguments) {
    return has(arguments, filmFlag);
}

FilmLaunch FilmLaunch::parse(Arguments arguments, const FilmScript& script) {
    using enum ParseError::Kind;
    if (!has(arguments, screenshotFlag))
        throw ParseError(missingScreenshotMode);
    const auto shotId = value(arguments, shotOption);
    if (!shotId)
        throw ParseError(missingShot);
    // The script keeps ownership of the shot it finds; the launch returned below holds its own
    // copy.
    const FilmShot* shot = script.shot(*shotId);
    if (shot == nullptr)
        throw ParseError(unknownShot, *shotId);
    const auto takeDirectory = value(arguments, takeDirectoryOption);
    if (!takeDirectory)
        throw ParseError(missingTakeDirectory);
    const auto dataDirectory = value(arguments, dataDirectoryOption);
    if (!dataDirectory)
        throw ParseError(missingDataDirectory);
    // A parent process number that is absent or unreadable is no error: "abc" gives a launch
    // without one.
    const auto pid = value(arguments, parentPIDOption);
    return {.shot = *shot,
            .take = FilmTake{directoryPath(*takeDirectory)},
            .dataDirectory = directoryPath(*dataDirectory),
            .parentPID = pid ? decimalPID(*pid) : std::nullopt};
}

std::optional<FilmLaunch> FilmLaunch::parseForWidgetHelper(Arguments arguments, const FilmScript& script) {
    // Tested first, so that an ordinary start gives nothing instead of throwing over missing film
    // options.
    if (!isFilmMode(arguments))
        return std::nullopt;
    FilmLaunch launch = parse(arguments, script);
    // Comes after the full parse, so a missing folder is reported ahead of a shot without widgets.
    if (launch.shot.widgets().empty())
        throw ParseError(ParseError::Kind::noWidgets, launch.shot.id);
    return launch;
}

std::optional<FilmTake> FilmLaunch::parseTake(Arguments arguments) {
    const auto directory = value(arguments, takeDirectoryOption);
    if (!directory)
        return std::nullopt;
    return FilmTake{directoryPath(*directory)};
}

// Folders that came through `parse` are already absolute, so a helper started in another working
// folder still finds the same ones.
std::vector<std::string> FilmLaunch::helperArguments() const {
    return {std::string(screenshotFlag),      std::string(filmFlag),
            std::string(shotOption),          shot.id,
            std::string(takeDirectoryOption), take.directory.string(),
            std::string(dataDirectoryOption), dataDirectory.string()};
}

std::vector<std::string> FilmLaunch::helperArguments(std::int32_t pid) const {
    std::vector<std::string> arguments = helperArguments();
    arguments.emplace_back(parentPIDOption);
    arguments.push_back(std::to_string(pid));
    return arguments;
}

} // namespace lyrewave
