#pragma once

#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Direction/FilmShot.h"
#include "LyrewaveKit/Film/Staging/FilmTake.h"
#include "Platform/Base/DescribedError.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

enum class FilmLaunchParseErrorKind {
    unknownShot,
    noWidgets,
    missingShot,
    missingTakeDirectory,
    missingDataDirectory,
    missingScreenshotMode
};

/// What a performer of a shot is started with: the shot, the take folder, the film data folder and the
/// program that started it. Film mode rides on screenshot mode, so a launch without the screenshot flag
/// is refused. Relative folders become absolute against the working folder, links left as they are.
struct FilmLaunch {
    /// Why an argument list names no launch.
    class ParseError : public DescribedError<FilmLaunchParseErrorKind> {
    public:
        using Kind = FilmLaunchParseErrorKind;

        explicit ParseError(Kind kind, std::string shotId = {});

        /// For `unknownShot` and `noWidgets`; empty otherwise.
        [[nodiscard]] const std::string& shotId() const { return detail(); }
    };

    static constexpr std::string_view filmFlag = "--lyrewave-film";
    static constexpr std::string_view screenshotFlag = "--lyrewave-screenshot";
    static constexpr std::string_view shotOption = "--lyrewave-shot";
    static constexpr std::string_view takeDirectoryOption = "--lyrewave-film-dir";
    static constexpr std::string_view dataDirectoryOption = "--lyrewave-film-data";
    static constexpr std::string_view parentPIDOption = "--lyrewave-parent-pid";

    FilmShot shot;
    FilmTake take;
    Path dataDirectory;
    /// Absent when not given, or when its value is no decimal 32-bit number.
    std::optional<std::int32_t> parentPID;

    [[nodiscard]] static bool isFilmMode(std::span<const std::string> arguments);
    /// For a program that already knows it runs in film mode: the film flag is not looked for. Nothing on
    /// disk is examined. Throws `ParseError` at the first thing missing, in the order of its cases from
    /// the screenshot flag on: screenshot flag, shot, known shot, take folder, data folder.
    [[nodiscard]] static FilmLaunch parse(std::span<const std::string> arguments, const FilmScript& script);
    /// Nothing without the film flag; otherwise as `parse`, and refuses a shot that hosts no widget.
    [[nodiscard]] static std::optional<FilmLaunch>
    parseForWidgetHelper(std::span<const std::string> arguments, const FilmScript& script);
    /// The take folder alone, whatever else the list lacks (a field holds the name `take`).
    [[nodiscard]] static std::optional<FilmTake> parseTake(std::span<const std::string> arguments);

    /// The widget helper's argument vector for this launch.
    [[nodiscard]] std::vector<std::string> helperArguments() const;
    /// As `helperArguments`, followed by the parent-process option with `pid`, not the launch's own
    /// `parentPID`.
    [[nodiscard]] std::vector<std::string> helperArguments(std::int32_t pid) const;

    bool operator==(const FilmLaunch&) const = default;
};

} // namespace lyrewave
