#pragma once

#include "Platform/Base/DescribedError.h"

#include <string>

namespace lyrewave {

enum class FilmDataErrorKind { unreadable, malformed, missingAlbumWords, missingCover, clockMismatch };

/// A film data file that is missing or has not the shape its reader expects. Paths are absolute.
class FilmDataError : public DescribedError<FilmDataErrorKind> {
public:
    using Kind = FilmDataErrorKind;

    /// `payload` is a path, an album key, or for `clockMismatch` the whole message.
    FilmDataError(Kind kind, std::string payload);

    [[nodiscard]] const std::string& payload() const { return detail(); }
};

} // namespace lyrewave
