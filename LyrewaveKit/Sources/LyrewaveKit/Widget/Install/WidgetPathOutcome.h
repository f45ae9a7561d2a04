#pragma once

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "Platform/Files/FileError.h"

#include <variant>

namespace lyrewave::detail {

/// What the pool hands back of an install step that makes a path: a value rather than an exception, so
/// that the error is thrown on the awaiting task's own thread.
using WidgetPathOutcome = std::variant<Path, WidgetInstallError, FileError>;

/// The path, or the step's error thrown again.
inline Path unwrap(WidgetPathOutcome outcome) {
    if (const auto* error = std::get_if<WidgetInstallError>(&outcome))
        throw *error;
    if (const auto* error = std::get_if<FileError>(&outcome))
        throw *error;
    return std::get<Path>(std::move(outcome));
}

} // namespace lyrewave::detail
