#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace lyrewave {

using Path = std::filesystem::path;

/// A failed file operation, described for people: `Couldn't read “/a/b”: Permission denied`.
class FileError : public std::system_error {
public:
    /// `verb` is the operation in a word, such as "read".
    FileError(std::string_view verb, const Path& path, std::error_code code);
    FileError(std::string_view verb, const Path& path, int number = errno)
        : FileError(verb, path, std::error_code(number, std::generic_category())) {}
};

} // namespace lyrewave
