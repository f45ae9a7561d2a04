#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The parts of the desktop's entry-file format that a program's own autostart entry needs.
namespace lyrewave::DesktopEntry {

/// The keys of the "[Desktop Entry]" group, with their values unescaped. Other groups, comments and
/// localised keys are left out; a repeated key keeps its first value.
[[nodiscard]] std::map<std::string, std::string> parse(std::string_view file);

/// A value of type string as a file holds it: backslash, line breaks and tabs escaped.
[[nodiscard]] std::string escape(std::string_view value);

/// An "Exec" value that starts the program with these arguments as they stand, whatever their
/// characters: each argument quoted, and every character that the launcher would give a meaning escaped.
/// Unescaped, as `parse` gives it.
[[nodiscard]] std::string execLine(const std::vector<std::string>& arguments);

/// The arguments of an unescaped "Exec" value, without field codes; nothing when its quoting is broken.
[[nodiscard]] std::optional<std::vector<std::string>> execArguments(std::string_view exec);

} // namespace lyrewave::DesktopEntry
