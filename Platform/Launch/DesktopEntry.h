#pragma once

#include "Platform/Files/FileError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// An application as the desktop knows it: a freedesktop desktop entry.
struct DesktopEntry {
    Path file;
    /// `Name=`, untranslated.
    std::string name;
    /// `Icon=`: a theme's icon name or a path; empty without one.
    std::string icon;
    /// `Exec=` as an argument vector, unquoted and unescaped, its field codes removed ("%%" becomes "%").
    /// The first is a program's name or path.
    std::vector<std::string> command;
    /// `Exec=`, unescaped as a value but not yet split.
    std::string exec;

    /// The command that opens `url`: "%u", "%U", "%f" and "%F" stand for it, or it is added at the end when
    /// none does; the other field codes are removed.
    [[nodiscard]] std::vector<std::string> commandOpening(std::string_view url) const;

    bool operator==(const DesktopEntry&) const = default;

    /// The entry `<id>.desktop` in the "applications" folder of each folder of `Folders::dataSearchPath()`,
    /// the first found deciding: none when that one is hidden (`Hidden=true`), is not an application, or
    /// has no command. An identifier with a "/", a NUL or a leading "." names nothing.
    [[nodiscard]] static std::optional<DesktopEntry> find(std::string_view identifier);

    /// The `[Desktop Entry]` group of a file's text, by the same rules as `find`.
    [[nodiscard]] static std::optional<DesktopEntry> parse(std::string_view text, Path file = {});
};

} // namespace lyrewave
